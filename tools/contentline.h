// The text-line rules vCard (RFC 6350) and iCalendar (RFC 5545) share:
// escaped text values, content lines folded at 75 bytes with CR LF ends,
// and name-based UIDs that stay the same from one export to the next.
#pragma once

#include <string>

namespace vx::admin {

// A text value escaped: backslash, comma and semicolon get a backslash,
// a line end becomes "\n", a lone CR is dropped.
std::string contentescape(const std::string& text);

// text as one content line: folded after 75 bytes (a CR LF and a blank
// before the rest) without splitting a UTF-8 character, ended by CR LF.
std::string contentline(const std::string& text);

// A name-based UUID (version 5 layout) of text, letter case of A-Z
// ignored, as "urn:uuid:xxxxxxxx-xxxx-5xxx-yxxx-xxxxxxxxxxxx": the same
// for the same text, different for different texts.
std::string uuidof(const std::string& text);

}  // namespace vx::admin
