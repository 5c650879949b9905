#pragma once
// The "Systeminfo" command: one screen of facts about the machine (floppy
// and hard disk types, processor, coprocessor, display adapter, ports,
// memory, space of the current drive), read once per call from the machine
// facts (screen/HWFACTS.h), shown until Esc or a mouse button.

void SystemInfo();
