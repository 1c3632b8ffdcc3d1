#pragma once

struct DoorState;

// Reads lines 1-12 of the configuration file into st.Config; sets MultiNode.
void ReadConfiguration(DoorState& st);
// Batch mode: splits line 1 into ComPort and ComIrq.
void SplitPortLine(DoorState& st);
