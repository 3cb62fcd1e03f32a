/*
 * Starts the installer and passes its result on as the exit code.
 */
#include "setup_tools/ui/SetupToolMain.h"

int main(int argc, char** argv) { return RunInstaller(argc, argv); }
