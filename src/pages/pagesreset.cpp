// pagesreset: the screens' state of a run (where each browser was left, the
// codes marked for the codes list, the field lengths of the header page,
// the calendars' month offset, the last text searched for)
// put back as at program start, for test fixtures.
#include <cstring>

#include "pages/browser.h"
#include "pages/calendar.h"
#include "pages/codes.h"
#include "pages/header.h"
#include "pages/pages.h"
#include "pages/search.h"

namespace vx {

void pagesreset() {
  std::memset(browsememory, 0, sizeof browsememory);
  std::memset(markedcodes, 0, sizeof markedcodes);
  allcodes = 1;
  fieldlenreset();
  calreset();
  searchreset();
}

}  // namespace vx
