// Import texts into record slots.
#include "importtext.h"

#include "console/utf8.h"

namespace vx::admin {

namespace {

// value with every control character a blank (a CR LF pair one), counted.
std::string blanked(std::string_view value, int* controls) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const auto b = static_cast<unsigned char>(value[i]);
    const bool c1 = b == 0xC2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(value[i + 1]) <= 0x9F;
    if (b >= 0x20 && b != 0x7F && !c1) {
      out += value[i];
      continue;
    }
    if (c1) ++i;
    if (b == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    out += ' ';
    ++*controls;
  }
  return out;
}

bool plainascii(std::string_view value) {
  for (char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  return true;
}

}  // namespace

std::string trimmed(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
  return text.substr(a, b - a);
}

std::string importtext(std::string_view value, const std::string& what, size_t room, RowChanges* changes) {
  std::string out;
  // Most texts are plain ASCII, the same in both character sets.
  const bool plain = plainascii(value);
  const std::string clean = plain ? std::string() : blanked(value, &changes->controls);
  if (plain) {
    out.assign(value);
  } else if (!utf8tocp437(clean, &out, &changes->unmapped)) {
    out.clear();
    for (char c : clean) {
      if (static_cast<unsigned char>(c) < 0x80) {
        out += c;
      } else {
        out += '?';
        ++changes->unmapped;
      }
    }
  }
  if (out.size() > room) {
    out.resize(room);
    changes->cuts.push_back(what + " cut to " + std::to_string(room) + " characters");
  }
  return out;
}

std::vector<std::string> changelines(const std::string& where, const RowChanges& changes) {
  std::vector<std::string> out;
  for (const std::string& cut : changes.cuts) out.push_back(where + ": " + cut);
  if (changes.controls > 0)
    out.push_back(where + ": " + std::to_string(changes.controls) + " control character" +
                  (changes.controls == 1 ? "" : "s") + " became blank" + (changes.controls == 1 ? "" : "s"));
  if (changes.unmapped > 0)
    out.push_back(where + ": " + std::to_string(changes.unmapped) + " character" +
                  (changes.unmapped == 1 ? "" : "s") + " without a code page 437 form became '?'");
  return out;
}

}  // namespace vx::admin
