/*
 * Hands the process arguments to host::RunHost and returns its result.
 */
#include "host/HostContext.h"

int main(int argc, char** argv) { return host::RunHost(argc, argv); }
