// Status arrays drawn as text, one string per row, so that a test shows the picture it
// expects and a failure prints the picture it got.
//   '.' Unassigned   'K' Keep   'D' Delete   'B' Blend   '0' no class
//   'u' Unassigned + Protected   'f' Unassigned + ForcedEdge   'P' Keep + Protected
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/StatusArray.h"

inline constexpr std::string_view kStatusSymbols = ".KDB0ufP";
inline constexpr std::uint8_t kSymbolStatus[] = {0x01, 0x02, 0x04, 0x08, 0x00, 0x21, 0x11, 0x22};

using StatusPicture = std::vector<std::string>;

// The picture's top-left pixel is (row0, column0).
inline StatusArray statusFromPicture(const StatusPicture& rows, int row0 = 0, int column0 = 0)
{
    StatusArray a(blitz::Range(row0, row0 + int(rows.size()) - 1),
                  blitz::Range(column0, column0 + int(rows.front().size()) - 1));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const auto k = kStatusSymbols.find(rows[r][c]);
            if (k == std::string_view::npos)
                throw std::invalid_argument("unknown status symbol");
            a(row0 + int(r), column0 + int(c)) = kSymbolStatus[k];
        }
    return a;
}

// Statuses without a symbol are drawn as '?'.
inline StatusPicture pictureOf(const StatusArray& a)
{
    StatusPicture rows;
    for (int r = a.lbound(0); r <= a.ubound(0); ++r) {
        std::string line;
        for (int c = a.lbound(1); c <= a.ubound(1); ++c) {
            char symbol = '?';
            for (std::size_t k = 0; k < kStatusSymbols.size(); ++k)
                if (kSymbolStatus[k] == a(r, c))
                    symbol = kStatusSymbols[k];
            line += symbol;
        }
        rows.push_back(line);
    }
    return rows;
}
