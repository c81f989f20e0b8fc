#include "platform/LibrarySearch.hpp"

// The dynamic loader never looks in the program's folder unless the program asks it to.
void loadLibrariesFromSystemFolderOnly() {}
