#pragma once

#include <functional>

class ServerProcess;

// The frame of a benchmark that drives a client form against a real server: an offscreen display unless one is
// set, the server started, an administrator logged in, then `run` at 10,000 rows and at the size the first argument
// gives (default 1,000,000). The process's exit code.
int runFormBench(int argc, char **argv, const std::function<void(ServerProcess &server, int rows)> &run);
