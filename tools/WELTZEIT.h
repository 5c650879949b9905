#pragma once
// The "Weltzeit" command: the running time of 34 places, each the local
// time of day moved by a whole number of hours, written into the picture
// "vkwelt.scr" (which holds the place names) until Esc or a mouse button.
#include <cstdint>

struct WorldPlace {
  int row;
  int column;
  int32_t offsetSeconds;  // from the local time of Central Europe
};

/// The places in the order they are written: left column top to bottom,
/// then the right column.
extern const WorldPlace WorldPlaces[34];

/// The time of day at a place: now (0 .. 86399) moved by the offset and
/// brought back into the day.
int32_t PlaceTime(int32_t now, int32_t offsetSeconds);

void WorldTime();
