#pragma once

class QApplication;

// One look for every read-only box of the client: a read-only line or memo shows the button face (grey) instead of
// the white of a box that takes input, whichever form made it read-only and whenever.
void installReadOnlyLook(QApplication *application);
