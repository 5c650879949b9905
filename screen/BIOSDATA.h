#pragma once
// The BIOS data area (segment 0x40) as a table of 256 bytes at the old
// addresses, so that code reads and pokes it as it always did: printer ports
// 0x08/0x0A, equipment word 0x10, keyboard flags 0x17, keyboard buffer
// pointers 0x1A/0x1C, page size 0x4C, CRT port 0x63, tick counter 0x6C,
// printer time-outs 0x78, rows - 1 at 0x84. The screen layer keeps the
// fields up to date.
#include <cstdint>

constexpr int BiosSegment = 0x40;

uint8_t* BiosData();
uint16_t BiosWord(int offset);
void SetBiosWord(int offset, uint16_t value);

/// The byte at segment:offset: the BIOS data table for segment 0x40 (and the
/// same bytes as 0000:0400+), 0 elsewhere.
int PeekByte(int segment, int offset);
void PokeByte(int segment, int offset, int value);
/// The table as at start again (filled on the next use).
void BiosReset();
