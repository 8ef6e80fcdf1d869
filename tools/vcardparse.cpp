// The cards of a vCard file (see vcardread.h).  The file is read in chunks
// through the file layer; the buffer holds about a chunk and one card.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "console/utf8.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "vcardread.h"

namespace vx::admin {

namespace {

constexpr size_t kChunk = 65536;
// A content line longer than this (unfolded) is taken for a broken file
// rather than held in memory.
constexpr size_t kLongestLine = 8u << 20;

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string unquoteprintable(const std::string& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '=' && i + 2 < v.size() && hexdigit(v[i + 1]) >= 0 && hexdigit(v[i + 2]) >= 0) {
      out += static_cast<char>(hexdigit(v[i + 1]) * 16 + hexdigit(v[i + 2]));
      i += 2;
    } else {
      out += v[i];
    }
  }
  return out;
}

std::string latin1toutf8(const std::string& v) {
  std::string out;
  for (char ch : v) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Splits "NAME;P1;P2=a,b:value" into the property; "" or why not.
std::string parseline(const std::string& text, VcardProp* p, bool* qp, std::string* charset) {
  size_t i = 0;
  bool quoted = false;
  size_t colon = std::string::npos;
  for (; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (!quoted && text[i] == ':') {
      colon = i;
      break;
    }
  }
  if (colon == std::string::npos) return "a line without ':'";
  std::vector<std::string> pieces;
  std::string cur;
  quoted = false;
  for (size_t k = 0; k < colon; ++k) {
    if (text[k] == '"') quoted = !quoted;
    if (!quoted && text[k] == ';') {
      pieces.push_back(cur);
      cur.clear();
    } else {
      cur += text[k];
    }
  }
  pieces.push_back(cur);
  std::string name = upper(pieces[0]);
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
  if (name.empty()) return "a line without a property name";
  p->name = name;
  p->types.clear();
  p->valuetype.clear();
  *qp = false;
  charset->clear();
  for (size_t k = 1; k < pieces.size(); ++k) {
    const std::string& piece = pieces[k];
    const size_t eq = piece.find('=');
    const std::string pname = upper(piece.substr(0, eq));
    std::string pvalue = eq == std::string::npos ? "" : piece.substr(eq + 1);
    if (eq == std::string::npos) {
      // 2.1 writes a type or an encoding on its own.
      if (pname == "QUOTED-PRINTABLE") *qp = true;
      else p->types.push_back(lower(piece));
      continue;
    }
    if (pname == "ENCODING") {
      if (upper(pvalue) == "QUOTED-PRINTABLE") *qp = true;
    } else if (pname == "VALUE") {
      p->valuetype = lower(pvalue);
    } else if (pname == "CHARSET") {
      *charset = upper(pvalue);
    } else if (pname == "TYPE") {
      if (pvalue.size() >= 2 && pvalue.front() == '"' && pvalue.back() == '"')
        pvalue = pvalue.substr(1, pvalue.size() - 2);
      size_t at = 0;
      for (;;) {
        const size_t comma = pvalue.find(',', at);
        p->types.push_back(lower(pvalue.substr(at, comma - at)));
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
    }
  }
  p->value = text.substr(colon + 1);
  return {};
}

}  // namespace

const VcardProp* Vcard::find(const char* name) const {
  for (const VcardProp& p : props)
    if (p.name == name) return &p;
  return nullptr;
}

VcardReader::~VcardReader() { close(); }

void VcardReader::close() {
  if (fd_ >= 0) filesys().close(fd_);
  fd_ = -1;
}

std::string VcardReader::open(const std::string& path) {
  close();
  fd_ = filesys().openread(path.c_str());
  if (fd_ < 0) return std::strerror(errnum);
  const int64_t n = filesys().size(fd_);
  size_ = n > 0 ? static_cast<uint64_t>(n) : 0;
  base_ = fileat_ = 0;
  buf_.clear();
  at_ = 0;
  line_ = 0;
  havepeek_ = readerror_ = false;
  error_.clear();
  return {};
}

// One line of the file without its end (LF, CR LF or a lone CR).
bool VcardReader::physical(std::string* line) {
  line->clear();
  for (;;) {
    size_t end = at_;
    while (end < buf_.size() && buf_[end] != '\n' && buf_[end] != '\r') ++end;
    const bool more = fd_ >= 0 && fileat_ < size_;
    // A CR at the end of the buffer may have its LF in the next chunk.
    if (end < buf_.size() && !(buf_[end] == '\r' && end + 1 == buf_.size() && more)) {
      line->append(buf_, at_, end - at_);
      at_ = end + 1;
      if (buf_[end] == '\r' && at_ < buf_.size() && buf_[at_] == '\n') ++at_;
      ++line_;
      return true;
    }
    line->append(buf_, at_, end - at_);
    base_ += end;
    buf_.erase(0, end);
    at_ = 0;
    if (line->size() > kLongestLine) {
      error_ = "a line longer than " + std::to_string(kLongestLine) + " bytes";
      return false;
    }
    if (!more) {
      if (line->empty()) return false;
      ++line_;
      return true;
    }
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, size_ - fileat_));
    const size_t had = buf_.size();
    buf_.resize(had + want);
    const long got = filesys().readat(fd_, fileat_, buf_.data() + had, want);
    if (got <= 0) {
      buf_.resize(had);
      if (got < 0) {
        readerror_ = true;
        error_ = std::string("cannot be read: ") + std::strerror(errnum);
        return false;
      }
      size_ = fileat_;  // the file was shortened while read
      continue;
    }
    buf_.resize(had + static_cast<size_t>(got));
    fileat_ += static_cast<uint64_t>(got);
  }
}

// One content line, unfolded, with the quoted-printable soft breaks of 2.1
// joined.  *lineno is where it starts.
bool VcardReader::logical(std::string* line, int* lineno, std::string* why) {
  std::string next;
  if (havepeek_) {
    *line = std::move(peek_);
    havepeek_ = false;
  } else if (!physical(line)) {
    if (!error_.empty()) *why = "line " + std::to_string(line_ + 1) + ": " + error_;
    return false;
  }
  *lineno = line_;
  const bool qp = upper(line->substr(0, line->find(':'))).find("QUOTED-PRINTABLE") != std::string::npos;
  for (;;) {
    if (qp && !line->empty() && line->back() == '=') {
      if (!physical(&next)) break;
      line->pop_back();
      *line += next;
      continue;
    }
    if (!physical(&next)) break;
    if (!next.empty() && (next[0] == ' ' || next[0] == '\t')) {
      line->append(next, 1, std::string::npos);
      if (line->size() > kLongestLine) {
        *why = "line " + std::to_string(line_) + ": a line longer than " + std::to_string(kLongestLine) + " bytes";
        return false;
      }
      continue;
    }
    peek_ = std::move(next);
    havepeek_ = true;
    break;
  }
  if (!error_.empty()) {
    *why = "line " + std::to_string(line_) + ": " + error_;
    return false;
  }
  return true;
}

VcardReader::Result VcardReader::next(Vcard* card, std::string* why) {
  card->props.clear();
  std::string text;
  int at = 0;
  bool inside = false;
  while (logical(&text, &at, why)) {
    if (!inside) {
      if (text.find_first_not_of(" \t") == std::string::npos) continue;
      if (upper(text) != "BEGIN:VCARD") {
        *why = "line " + std::to_string(at) + ": not inside a card (BEGIN:VCARD missing)";
        return kBroken;
      }
      inside = true;
      card->line = at;
      continue;
    }
    if (text.empty()) continue;
    VcardProp p;
    bool qp = false;
    std::string charset;
    if (std::string bad = parseline(text, &p, &qp, &charset); !bad.empty()) {
      *why = "line " + std::to_string(at) + ": " + bad;
      return kBroken;
    }
    if (p.name == "END") {
      if (upper(p.value) != "VCARD") {
        *why = "line " + std::to_string(at) + ": END:" + p.value + " inside a card";
        return kBroken;
      }
      return kCard;
    }
    if (p.name == "BEGIN") {
      *why = "line " + std::to_string(at) + ": the card begun on line " + std::to_string(card->line) +
             " has no END:VCARD";
      return kBroken;
    }
    if (qp) p.value = unquoteprintable(p.value);
    if (!charset.empty() && charset != "UTF-8" && charset != "US-ASCII") p.value = latin1toutf8(p.value);
    if (!utf8valid(p.value)) {
      *why = "line " + std::to_string(at) + " is not UTF-8 text";
      return kBroken;
    }
    card->props.push_back(std::move(p));
  }
  if (!why->empty()) return kBroken;
  if (inside) {
    *why = "line " + std::to_string(line_) + ": the card begun on line " + std::to_string(card->line) +
           " has no END:VCARD";
    return kBroken;
  }
  return kEnd;
}

std::vector<std::string> vcardparts(const std::string& value, char sep) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      const char e = value[++i];
      parts.back() += (e == 'n' || e == 'N') ? '\n' : e;
    } else if (c == sep) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::string vcardtext(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char e = value[++i];
      out += (e == 'n' || e == 'N') ? '\n' : e;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace vx::admin
