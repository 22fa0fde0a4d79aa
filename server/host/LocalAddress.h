#pragma once

// Sets the machine's host name and first IPv4 address (not a loopback one) in the server state,
// for the main window and the database settings dialog. Either stays empty when it cannot be read.
void GetLocalAddress();
