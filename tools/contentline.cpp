// The content lines of vCard and iCalendar (see contentline.h).
#include "contentline.h"

#include <cstdint>
#include <cstdio>

namespace vx::admin {

// Escapes a text value: backslash, comma, semicolon and line ends.
std::string contentescape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == ',' || c == ';') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

// A content line, folded at 75 bytes without splitting a UTF-8 character.
std::string contentline(const std::string& text) {
  std::string out;
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    size_t len = 1;
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0xF0) len = 4;
    else if (b >= 0xE0) len = 3;
    else if (b >= 0xC0) len = 2;
    if (width + len > 75) {
      out += "\r\n ";
      width = 1;
    }
    out.append(text, i, len);
    width += len;
    i += len;
  }
  return out + "\r\n";
}

// A name-based UUID (version 5 layout) from a 128-bit FNV-1a style hash of
// the text: stable, and different for different texts.
std::string uuidof(const std::string& text) {
  uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    a = (a ^ u) * 0x100000001b3ull;
    b = (b ^ u) * 0x100000001b3ull + (a >> 29);
  }
  unsigned char bytes[16];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(a >> (8 * i));
  for (int i = 0; i < 8; ++i) bytes[8 + i] = static_cast<unsigned char>(b >> (8 * i));
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x50);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  char buf[40];
  std::snprintf(buf, sizeof buf,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return std::string("urn:uuid:") + buf;
}

}  // namespace vx::admin
