#pragma once

// The telephone settings of this machine, config.ini section [Device] (Start, Type, Line, Path, Head), and the
// session's copy of them (PhoneDeviceEnabled, PhoneDeviceType, PhoneLineCount, RecordingRootDir,
// CallerNumberStripDigits).
void readDeviceConfig();
void writeDeviceConfig();
