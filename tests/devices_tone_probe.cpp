// Plays what the command line names, for the sound tests: "string TONES"
// plays a tone string, "sequence N" a tone sequence.
#include <cstdlib>
#include <cstring>

#include "screen/SPEAKER.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  if (std::strcmp(argv[1], "string") == 0) PlayToneString(argv[2]);
  else if (std::strcmp(argv[1], "sequence") == 0) PlayTones(std::atoi(argv[2]));
  else return 2;
  return 0;
}
