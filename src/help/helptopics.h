// The help topic table: which text of the help file each help key shows.
//
// Every prompt and pause names a help key, a lower-case string such as
// "c_name"; F1 shows the text of the topic whose upper-case name equals it.
// The table holds the 96 topics in a fixed order, each with the byte offset
// at which its text begins in the help file "veldrx10.hlp".  The help file
// holds the texts in the same order, so the offsets strictly increase.  An
// offset of 0 would mean that a topic has no text.
//
// The names below are the single list of topics: the program's table and
// the build step that writes the help file and its offsets both use it.
#pragma once

#include <cstdint>

namespace vx {

constexpr int kHelpTopics = 96;

// The topic names in table order.
inline constexpr const char* kHelpTopicNames[kHelpTopics] = {
    "INTRO",         "C_NAME",         "C_SIC",          "C_PRODUCT",
    "C_PERSON",      "C_TITLE",        "C_DEAR",         "C_MEMO",
    "C_CMEMO",       "C_COMMENT",      "C_INDEX",        "C_NOFORM",
    "C_ADD",         "C_SAVE",         "C_DELETE",       "C_BIGCAL_PAGE",
    "C_6MOCAL_PAGE", "C_CAL_PAGE",     "C_CONTACT_PAGE", "C_PLOG_PAGE",
    "C_PHONE_MEMO",  "C_ADDRESS",      "C_CITY",         "C_STATE",
    "C_ZIP",         "C_PHONE",        "C_CODES",        "C_LETT_PAGE",
    "C_HDR_PAGE",    "MAIN_MENU_1",    "MAIN_MENU_2",    "MAIN_MENU_3",
    "MAIN_MENU_DATE", "CODE_SCAN",     "CSCAN_TLIST",    "CSCAN_TODAY",
    "CSCAN_WEEK",    "CSCAN_COM",      "CSCAN_PH",       "CSCAN_LETTER",
    "CSCAN_FORM",    "EXIT",           "MISC_MENU_PAS",  "MISC_MENU_DAS",
    "MISC_MENU_SPM", "MISC_PP",        "MISC_SP",        "C_PDESC",
    "C_CNAME",       "SYS_COM_PORT",   "SYS_MONO",       "SYS_BELL",
    "SYS_SYNCFREQ",  "SYS_SNOW",       "SYS_EOL",        "EMIT_PAUSE",
    "EMIT_WHERE",    "SYS_CHANGE",     "SYS_SAVE",       "CAPNAME",
    "PRINTER_ERROR", "PSCREENS_PAUSE", "KSCREENS_PAUSE", "KSCREENS_DISCARD",
    "SYS_PRINTINIT", "SYS_PR_WHICH",   "SYS_PORT",       "SYS_PAGE_OFFSET",
    "C_PAUSE_FORMS", "C_BETWEEN",      "C_END_REPORT",   "C_SCAN_WHICH",
    "CD_SCAN",       "C_SCAN_SEL",     "C_SNAME",        "C_ENAME",
    "C_SCAN_DATE",   "C_SELS_DATE",    "DATE",           "C_SELE_DATE",
    "PR_NOW",        "C_DCITY",        "C_DSTATE",       "C_DZIP",
    "SYS_TONE",      "C_OPT_LETT",     "C_LDATE",        "C_LSTAT",
    "C_LMEMO",       "C_FORM_NAME",    "C_FIX_CAL",      "C_RDATE",
    "C_RMEMO",       "C_PSTAT",        "SYS_IBM_COMP",   "C_SEARCH",
};

// One entry of the table.
struct HelpTopic {
  const char* name;  // upper-case topic name, from kHelpTopicNames
  uint32_t offset;   // byte offset of the text in the help file; 0 = no text
};

// The offsets of the 96 texts in the help file the build wrote, in table
// order.  Generated together with that file, so the two always agree.
extern const uint32_t kHelpFileOffsets[kHelpTopics];

// Directory where the installation puts the help file (the install prefix's
// share/veldrix).  Generated with the offsets.
extern const char kHelpInstallDir[];

}  // namespace vx
