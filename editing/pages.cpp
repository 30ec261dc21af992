// The pages' state, the page cache's and the pages' hooks (editing/pages.h).
#include "editing/pages.h"

PageState pageState;
PageBuildState pageBuildState;
