// The help topic table: the 96 topics and the offsets of their texts.
//
// The names come from helptopics.h and the offsets from the source the
// build generated beside the help file, so the table always describes the
// help file that was built with the program.
#include <cctype>

#include "help/help.h"
#include "help/helpfile.h"

namespace vx {

namespace {

HelpTopic topics[kHelpTopics] = {};
bool ready = false;

// Names compared without regard to case.
bool samename(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) !=
        std::toupper(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

}  // namespace

void helpinit() {
  for (int i = 0; i < kHelpTopics; ++i) topics[i] = HelpTopic{kHelpTopicNames[i], kHelpFileOffsets[i]};
  ready = true;
}

bool helptableready() { return ready; }

void helpreset() {
  helpclose();
  for (HelpTopic& t : topics) t = HelpTopic{};
  ready = false;
}

int32_t helpfind(const char* key) {
  if (key == nullptr || *key == '\0') return -1;
  if (!ready) return 0;
  for (const HelpTopic& t : topics)
    if (samename(t.name, key)) return static_cast<int32_t>(t.offset);
  return 0;
}

}  // namespace vx
