#pragma once
// Reading a PDF back with poppler's tools (pdfinfo, pdftotext), as an
// independent reader of what was printed.
#include <array>
#include <cstdio>
#include <string>

namespace velt::test {

// The standard output of a command run by the shell ("" when it failed).
inline std::string runCapture(const std::string& cmd)
{
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    return pclose(p) == 0 ? out : std::string();
}

inline std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// pdfinfo's value for a key ("Pages", "Page size"), trimmed; "" when absent.
inline std::string pdfInfo(const std::string& file, const std::string& key)
{
    std::string out = runCapture("pdfinfo " + quoted(file) + " 2>/dev/null");
    size_t at = out.find(key + ":");
    if (at == std::string::npos) return {};
    size_t start = out.find_first_not_of(' ', at + key.size() + 1);
    size_t end = out.find('\n', start);
    return out.substr(start, end - start);
}

inline std::string pdfText(const std::string& file)
{
    return runCapture("pdftotext -enc UTF-8 " + quoted(file) + " - 2>/dev/null");
}

// True when each text occurs after the one before it.
inline bool inOrder(const std::string& text, std::initializer_list<std::string> parts)
{
    size_t at = 0;
    for (const auto& p : parts) {
        size_t f = text.find(p, at);
        if (f == std::string::npos) return false;
        at = f + p.size();
    }
    return true;
}

} // namespace velt::test
