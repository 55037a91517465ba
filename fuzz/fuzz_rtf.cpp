// SPDX-License-Identifier: GPL-3.0-or-later
// RTF reader on arbitrary bytes (a report file opened from anywhere): it reads
// a document or refuses with RtfError. What it reads is valid UTF-8, and once
// written and read again the document is stable: writing and reading it a
// second time gives the same paragraphs, runs and styles.
#include "data/text_encoding.h"
#include "rtf/rtf.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using quenda::rtf::Document;

void RequireValidText(const Document& d) {
    if (d.paragraphs.empty()) std::abort();
    if (!quenda::IsValidUtf8(d.defaultFont)) std::abort();
    for (const auto& p : d.paragraphs)
        for (const auto& r : p.runs)
            if (!quenda::IsValidUtf8(r.text) || !quenda::IsValidUtf8(r.style.font)) std::abort();
}

void RequireSame(const Document& a, const Document& b) {
    if (a.paragraphs.size() != b.paragraphs.size() || a.defaultFont != b.defaultFont) std::abort();
    for (std::size_t i = 0; i < a.paragraphs.size(); ++i) {
        const auto& p = a.paragraphs[i];
        const auto& q = b.paragraphs[i];
        if (p.align != q.align || p.bullet != q.bullet || p.firstIndentPt != q.firstIndentPt ||
            p.leftIndentPt != q.leftIndentPt || p.rightIndentPt != q.rightIndentPt ||
            p.runs.size() != q.runs.size())
            std::abort();
        for (std::size_t k = 0; k < p.runs.size(); ++k)
            if (p.runs[k].text != q.runs[k].text || !(p.runs[k].style == q.runs[k].style))
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Document read;
    try {
        read = quenda::rtf::ReadRtf(bytes);
    } catch (const quenda::rtf::RtfError&) {
        if (quenda::rtf::LooksLikeRtf(bytes)) std::abort(); // refused what it calls RTF
        return 0;
    }
    RequireValidText(read);
    // The writer drops what RTF cannot hold (control characters) and turns
    // line feeds into line breaks, so the first round may change the text;
    // from then on nothing may change.
    const Document once = quenda::rtf::ReadRtf(quenda::rtf::WriteRtf(read));
    RequireValidText(once);
    const Document twice = quenda::rtf::ReadRtf(quenda::rtf::WriteRtf(once));
    RequireSame(once, twice);
    return 0;
}
