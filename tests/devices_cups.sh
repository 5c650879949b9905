# A private print server for the printer tests: its own configuration, spool
# and logs under one directory, reached only through a Unix socket named by
# CUPS_SERVER, with queues that write each job to a file. Source it after
# lib.sh. The server is configured by its files and lpadmin only.

CUPS_PPD_TEXT='*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTEXT.PPD"
*Manufacturer: "Test"
*Product: "(Text)"
*ModelName: "Pass-through text"
*ShortNickName: "Pass-through text"
*NickName: "Pass-through text"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "text/plain 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4: ""
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"'

# Needs root (the server drops to its own user for the jobs). Sets CUPSDIR,
# CUPS_SERVER and CUPS_OUT (the directory the queues write to).
cups_setup() {
  [ "$(id -u)" = 0 ] || { echo "SKIP: the print server needs root"; exit 0; }
  command -v cupsd >/dev/null || fail "cupsd is not installed"
  CUPSDIR=$(mktemp -d "${TMPDIR:-/tmp}/vkcups.XXXXXX")
  chmod 755 "$CUPSDIR"
  mkdir -p "$CUPSDIR"/conf/ppd "$CUPSDIR"/conf/ssl "$CUPSDIR"/spool "$CUPSDIR"/cache \
    "$CUPSDIR"/state "$CUPSDIR"/log "$CUPSDIR"/tmp "$CUPSDIR"/out
  chmod 777 "$CUPSDIR"/out "$CUPSDIR"/tmp
  CUPS_OUT=$CUPSDIR/out
  cat > "$CUPSDIR/conf/cupsd.conf" <<EOF
Listen $CUPSDIR/cups.sock
LogLevel warn
PreserveJobFiles Yes
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
<Policy nojobs>
  <Limit Create-Job Print-Job Send-Document Validate-Job>
    AuthType Default
    Require user nobody
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat > "$CUPSDIR/conf/cups-files.conf" <<EOF
FileDevice Yes
ServerRoot $CUPSDIR/conf
RequestRoot $CUPSDIR/spool
CacheDir $CUPSDIR/cache
StateDir $CUPSDIR/state
TempDir $CUPSDIR/tmp
AccessLog $CUPSDIR/log/access_log
ErrorLog $CUPSDIR/log/error_log
PageLog $CUPSDIR/log/page_log
SystemGroup root
Sandboxing Relaxed
EOF
  printf '%s\n' "$CUPS_PPD_TEXT" > "$CUPSDIR/passtext.ppd"
  export CUPS_SERVER=$CUPSDIR/cups.sock
  at_exit 'cups_stop; rm -rf "$CUPSDIR"'
}

cups_start() {
  cupsd -f -c "$CUPSDIR/conf/cupsd.conf" -s "$CUPSDIR/conf/cups-files.conf" &
  CUPS_PID=$!
  local i=0
  until [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; do
    i=$((i + 1)); [ "$i" -gt 100 ] && { cat "$CUPSDIR/log/error_log" >&2; fail "print server did not start"; }
    sleep 0.05
  done
}

# Stops the server; it writes its printers.conf on the way out.
cups_stop() {
  [ -n "${CUPS_PID:-}" ] || return 0
  kill "$CUPS_PID" 2>/dev/null || true
  wait "$CUPS_PID" 2>/dev/null || true
  CUPS_PID=
}

# A queue NAME that writes every job to $CUPS_OUT/NAME.out: "text" passes
# the job through untouched, "raw" has no driver at all (the server then
# writes nothing: read its jobs with cups_job_bytes), "refuse" is a text
# queue that looks ready but refuses every job.
cups_queue() {
  local name=$1 kind=$2
  local how=(-P "$CUPSDIR/passtext.ppd")
  case $kind in
    raw) how=(-m raw) ;;
    refuse) how+=(-o printer-op-policy=nojobs) ;;
  esac
  # lpadmin warns that drivers and raw queues are deprecated
  lpadmin -p "$name" -v "file:$CUPS_OUT/$name.out" "${how[@]}" -E 2>"$CUPSDIR/lpadmin.err" ||
    fail "queue $name: $(cat "$CUPSDIR/lpadmin.err")"
}

# The document of the server's last job, as it was sent.
cups_job_bytes() {
  local f
  f=$(ls "$CUPSDIR"/spool/d*-001 2>/dev/null | sort | tail -1)
  [ -n "$f" ] || fail "the server holds no job"
  cat "$f"
}

cups_job_count() { ls "$CUPSDIR"/spool/d*-001 2>/dev/null | wc -l; }

# Restarts the server with a state reason kept for the queue.
cups_set_reason() {
  local name=$1 reason=$2
  cups_stop
  sed -i -E "/^<(Default)?Printer $name>/a Reason $reason" "$CUPSDIR/conf/printers.conf"
  cups_start
}

cups_clear_reasons() {
  cups_stop
  sed -i '/^Reason /d' "$CUPSDIR/conf/printers.conf"
  cups_start
}

# Waits until no job is left on the server (at most $1 seconds).
cups_wait_idle() {
  local i=0 limit=$(( ${1:-10} * 20 ))
  while [ -n "$(lpstat -o 2>/dev/null)" ]; do
    i=$((i + 1)); [ "$i" -gt "$limit" ] && fail "jobs never finished: $(lpstat -o)"
    sleep 0.05
  done
}
