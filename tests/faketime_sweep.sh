# Source it: removes the semaphores and shared memory segments libfaketime
# named by a process id that no longer runs. The library makes them in each
# program it is loaded into and removes them at the program's exit; a
# program killed (or ended by _exit) leaves them, and a later program given
# the same id then cannot start ("shm_open failed: File exists"). Those made
# in the last 2 s stay: their program may not show in /proc yet.
vk_stale=()
while read -r vk_name; do
  [ -e "/proc/${vk_name##*_}" ] || vk_stale+=("/dev/shm/$vk_name")
done < <(find /dev/shm -maxdepth 1 \( -name 'faketime_shm_*' -o -name 'sem.faketime_sem_*' \) \
  ! -newermt '-2 seconds' -printf '%f\n' 2>/dev/null)
[ ${#vk_stale[@]} = 0 ] || rm -f -- "${vk_stale[@]}" 2>/dev/null || true
unset vk_stale vk_name
