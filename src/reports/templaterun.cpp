// The template runs of the reports menu (items 7 to 12): mailing labels and
// forms 1 to 5.  Each loads its template, runs the selection loop with the
// template as the line operation, and lets the template go afterwards.  The
// report driver opens the output with pages of exactly the template's line
// count, so on paper every copy is one sheet of the form, and logs a sent
// letter in each company printed to the printer or a capture file.
#include <cstdio>
#include <string>

#include "reports/output.h"
#include "reports/reports.h"
#include "reports/selection.h"
#include "reports/template.h"
#include "settings/settingsheader.h"

namespace vx {

namespace {

constexpr int kFirstItem = 7;

struct TemplateItem {
  const char* file;
  const char* title;
};

const TemplateItem kItems[] = {
    {"veldrix.lbl", "MAILING LABELS"}, {"veldrix.1", "FORM 1"}, {"veldrix.2", "FORM 2"},
    {"veldrix.3", "FORM 3"},           {"veldrix.4", "FORM 4"}, {"veldrix.5", "FORM 5"},
};
constexpr int kItemCount = static_cast<int>(sizeof kItems / sizeof kItems[0]);

}  // namespace

void templaterun(int item) {
  const int k = item - kFirstItem;
  if (k < 0 || k >= kItemCount) return;
  reporttitle = kItems[k].title;
  report = ReportOps{};
  report.line = expandtemplate;
  if (!loadtemplate(kItems[k].file)) return;
  report.formlines = formtemplate.lines;
  if (k == 0) {
    std::snprintf(report.letterlog, sizeof report.letterlog, "%s", "Mailing Labels");
  } else {
    const std::string name = formname(k);
    if (name.empty())
      std::snprintf(report.letterlog, sizeof report.letterlog, "Form %d", k);
    else
      std::snprintf(report.letterlog, sizeof report.letterlog, "%.20s", name.c_str());
  }
  runselection(1);
  releasetemplate();
}

}  // namespace vx
