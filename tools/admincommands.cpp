// The commands of veldrix-admin: one row each, in the order the usage text
// lists them.  A new command is a row here and its run routine; the parser
// (adminargs.cpp) has checked its options and words before the routine runs.
#include "admin.h"
#include "adminargs.h"
#include "calendars.h"
#include "interchange.h"

namespace vx::admin {

const std::vector<CommandSpec>& commands() {
  static const std::vector<CommandSpec> table = {
      {"init", "usage: veldrix-admin init [--demo] [DIR]",
       "    create an empty company database and settings file in DIR (default: the\n"
       "    current directory); --demo also adds demonstration companies and sample\n"
       "    form letter and label templates.  Existing files are never touched.\n",
       {{"--demo", nullptr}},
       {{"DIR", false}},
       runinit},
      {"check", "usage: veldrix-admin check [DIR]",
       "    check the settings file and the company database in DIR; exit status 0\n"
       "    only when they are sound.\n",
       {},
       {{"DIR", false}},
       runcheck},
      {"reindex", "usage: veldrix-admin reindex [DIR]",
       "    rebuild the three index files of the company database in DIR from its\n"
       "    records, with the definitions of a new database; the old files are kept\n"
       "    in DIR/veldrix.old<N>.\n",
       {},
       {{"DIR", false}},
       runreindex},
      {"recover", "usage: veldrix-admin recover [DIR]",
       "    rebuild the company database in DIR from its record file after a crash\n"
       "    (files left in update or found inconsistent by check); records that\n"
       "    cannot be kept go to recovered-rejects.csv, the old files to a dated\n"
       "    backup folder in DIR.  A settings file that cannot be read is made anew\n"
       "    with the code and form names it still holds.  Sound files are left as\n"
       "    they are.\n",
       {},
       {{"DIR", false}},
       runrecover},
      {"export", "usage: veldrix-admin export --csv [--bom] [--raw] | --vcard | --vcard3 | --vdir FOLDER | --ics [--all] [DIR]",
       "    write every company to standard output as CSV (UTF-8, CR LF; --bom for\n"
       "    spreadsheet programs) or as vCard 4.0 / 3.0 cards.  A CSV cell that a\n"
       "    spreadsheet would run as a formula gets one apostrophe before it, which\n"
       "    import takes away again; --raw writes every cell as it is.  --ics writes\n"
       "    the dated contacts as iCalendar events (--all: the calls and letters too).\n"
       "    --vdir writes one vCard 4.0 file per company into FOLDER (made when\n"
       "    missing), only the files that changed, and removes those of companies\n"
       "    gone; other files there are left alone.\n",
       {{"--csv", nullptr}, {"--bom", nullptr}, {"--raw", nullptr}, {"--vcard", nullptr}, {"--vcard3", nullptr},
        {"--vdir", "FOLDER"}, {"--ics", nullptr}, {"--all", nullptr}},
       {{"DIR", false}},
       runexport},
      {"import", "usage: veldrix-admin import --csv|--vcard|--vdir FILE [--product TEXT] [--dry-run] [DIR]",
       "    add the companies of a CSV file with a header row (this system's own\n"
       "    columns, or a Google Contacts or Outlook export), of a vCard file\n"
       "    (2.1, 3.0, 4.0) or, with --vdir, of the folder FILE of vCard files\n"
       "    (*.vcf, as export --vdir writes it), or change those whose name is on\n"
       "    file already; rows that cannot be stored are listed.\n"
       "    --product gives rows without a product that one; --dry-run says what\n"
       "    would be added, changed and skipped and writes nothing.\n",
       {{"--csv", nullptr}, {"--vcard", nullptr}, {"--vdir", nullptr}, {"--product", "TEXT"}, {"--dry-run", nullptr}},
       {{"FILE", true}, {"DIR", false}},
       runimport},
      {"find", "usage: veldrix-admin find TEXT [DIR]",
       "    list every company with TEXT in a header field or history memo.\n",
       {},
       {{"TEXT", true}, {"DIR", false}},
       runfind},
      {"agenda", "usage: veldrix-admin agenda [--days N] [--from DATE] [--csv] [DIR]",
       "    list the dated contacts due from today (or DATE) for N days (7), by date\n"
       "    and company: date, company, phone 1, contact, memo, comment; --csv as CSV.\n",
       {{"--days", "N"}, {"--from", "DATE"}, {"--csv", nullptr}},
       {{"DIR", false}},
       runagenda},
  };
  return table;
}

}  // namespace vx::admin
