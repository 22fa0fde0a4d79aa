#!/usr/bin/env python3
"""Generate the Mandarin reading table used by common/Pinyin.cpp: the reading order of Chinese
texts and their spell codes (the first letter of each character's reading).

Usage: gen_pinyin_table.py Unihan_Readings.txt.bz2 PinyinTable.h PinyinTable.cpp

Each Han character with a known reading gets a dense rank (1..N): characters are ordered by
syllable (u and ü equal at first, then u before ü), then tone (1-4, neutral last), then by their
place in GB 2312 level 1, then by code point. A character's reading is the first kMandarin
value, falling back to kHanyuPinlu, kXHC1983, kHanyuPinyin and kTGHZ2013. For the characters of
GB 2312 level 1, which that standard lists in reading order, the reading is the listed one that
fits the GB 2312 sequence (长 as cháng, not kMandarin's zhǎng), so the order matches the one
GB-based collations give.

Ranks are stored in 256-code-point blocks; empty blocks share block 0.

A character's spell-code letter is the first letter of the reading it is ordered by. Where users
read a character otherwise in a word (重庆 chóng, not zhòng; 空调 tiáo, not diào), the word and
its reading are listed in SPELLING_EXCEPTIONS; the spell code reads the longest listed word at
each place first. Each listed reading must be one Unihan gives the character.
"""

import bz2
import re
import sys
import unicodedata

FIELDS = ("kMandarin", "kHanyuPinlu", "kXHC1983", "kHanyuPinyin", "kTGHZ2013")
TONE_MARKS = {"\u0304": 1, "\u0301": 2, "\u030c": 3, "\u0300": 4}
NEUTRAL_TONE = 5
BLOCK_SHIFT = 8
BLOCK_SIZE = 1 << BLOCK_SHIFT

# Words whose spell code users read otherwise than character by character, reviewed for the names
# of this trade (partners, places, goods, parts and services of household appliances). A character
# alone is listed only where it stands almost only for a surname.
SPELLING_EXCEPTIONS = {
    # places
    "重庆": "chong qing",
    "西藏": "xi zang",
    "番禺": "pan yu",
    "乐清": "yue qing",
    "单县": "shan xian",
    "大厦": "da sha",
    # trade, goods and service words
    "空调": "kong tiao",
    "调试": "tiao shi",
    "调整": "tiao zheng",
    "调节": "tiao jie",
    "调温": "tiao wen",
    "调速": "tiao su",
    "调压": "tiao ya",
    "调价": "tiao jia",
    "调频": "tiao pin",
    "调光": "tiao guang",
    "调控": "tiao kong",
    "银行": "yin hang",
    "行业": "hang ye",
    "行情": "hang qing",
    "行货": "hang huo",
    "商行": "shang hang",
    "车行": "che hang",
    "琴行": "qin hang",
    "电器行": "dian qi hang",
    "家电行": "jia dian hang",
    "五金行": "wu jin hang",
    "会计": "kuai ji",
    "财会": "cai kuai",
    "重新": "chong xin",
    "重装": "chong zhuang",
    "重修": "chong xiu",
    "重做": "chong zuo",
    "重复": "chong fu",
    "重启": "chong qi",
    "重置": "chong zhi",
    "重发": "chong fa",
    "重建": "chong jian",
    "校准": "jiao zhun",
    "校正": "jiao zheng",
    "校验": "jiao yan",
    "校对": "jiao dui",
    "弹簧": "tan huang",
    "弹性": "tan xing",
    "弹力": "tan li",
    "给水": "ji shui",
    "给排水": "ji pai shui",
    "供给": "gong ji",
    "钥匙": "yao shi",
    "音乐": "yin yue",
    "乐器": "yue qi",
    "厂长": "chang zhang",
    "店长": "dian zhang",
    "董事长": "dong shi zhang",
    "行长": "hang zhang",
    "家长": "jia zhang",
    # surnames
    "翟": "zhai",
    "仇": "qiu",
}


def readings_of(field, value):
    """The readings a Unihan field lists, in the order given."""
    if field == "kMandarin":
        return value.split()
    if field == "kHanyuPinlu":
        return re.findall(r"([^\s(]+)\(\d+\)", value)
    # kXHC1983, kHanyuPinyin, kTGHZ2013: "location:reading[,reading]" entries
    result = []
    for entry in value.split():
        if ":" in entry:
            result.extend(r for r in entry.split(":", 1)[1].split(",") if r)
    return result


def reading_key(reading):
    """(letters with ü as u, letters with ü as v, tone) or None when not a pinyin syllable."""
    letters = []
    variant = []
    tone = NEUTRAL_TONE
    for ch in unicodedata.normalize("NFD", reading.lower()):
        if ch in TONE_MARKS:
            tone = TONE_MARKS[ch]
        elif ch == "\u0308" and letters and letters[-1] == "u":
            variant[-1] = "v"
        elif ch == "\u0302" and letters and letters[-1] == "e":
            variant[-1] = "f"  # ê after e
        elif "a" <= ch <= "z":
            letters.append(ch)
            variant.append(ch)
        else:
            return None
    if not letters:
        return None
    return ("".join(letters), "".join(variant), tone)


def load(path):
    fields = {}
    with bz2.open(path, "rt", encoding="utf-8") as stream:
        for line in stream:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t", 2)
            if len(parts) != 3 or parts[1] not in FIELDS:
                continue
            fields.setdefault(int(parts[0][2:], 16), {})[parts[1]] = parts[2]
    candidates = {}
    for cp, values in fields.items():
        keys = []
        for field in FIELDS:
            for reading in readings_of(field, values.get(field, "")):
                key = reading_key(reading)
                if key is not None and key not in keys:
                    keys.append(key)
        if keys:
            candidates[cp] = keys  # keys[0] is the preferred reading
    return candidates


def gb2312_level1():
    """Characters of GB 2312 level 1 in code order, which is reading order."""
    chars = []
    for row in range(0xB0, 0xD8):
        for cell in range(0xA1, 0xFF):
            try:
                chars.append(ord(bytes((row, cell)).decode("gb2312")))
            except UnicodeDecodeError:
                pass
    return chars


def align_with_gb2312(candidates, sequence):
    """Pick per character the reading that keeps the GB 2312 sequence in order.

    Heaviest non-decreasing chain over the readings: the preferred reading weighs more than
    another listed one; characters that fit nowhere keep their preferred reading.
    """
    keys = sorted({k for cp in sequence if cp in candidates for k in candidates[cp]})
    index = {k: i + 1 for i, k in enumerate(keys)}
    size = len(keys)
    tree = [(0, -1)] * (size + 1)  # Fenwick tree of prefix maxima: (score, node)

    def best_up_to(i):
        result = (0, -1)
        while i > 0:
            result = max(result, tree[i])
            i -= i & -i
        return result

    def raise_at(i, value):
        while i <= size:
            if value > tree[i]:
                tree[i] = value
            i += i & -i

    nodes = []  # (cp, key, parent node)
    for cp in sequence:
        options = candidates.get(cp)
        if not options:
            continue
        updates = []
        for rank, key in enumerate(options):
            score, parent = best_up_to(index[key])
            nodes.append((cp, key, parent))
            updates.append((index[key], (score + (3 if rank == 0 else 2), len(nodes) - 1)))
        for i, value in updates:
            raise_at(i, value)
    chosen = {}
    node = best_up_to(size)[1]
    while node >= 0:
        cp, key, node = nodes[node]
        chosen[cp] = key
    return chosen


def spelling_exceptions(candidates):
    """(UTF-16 units, initials) of each listed word, checked against the readings Unihan gives."""
    result = []
    for word, spoken in SPELLING_EXCEPTIONS.items():
        syllables = spoken.split()
        if len(syllables) != len(word):
            sys.exit(f"spelling exception {word}: {len(word)} characters, {len(syllables)} syllables")
        for char, syllable in zip(word, syllables):
            known = {key[0] for key in candidates.get(ord(char), [])}
            if syllable not in known:
                sys.exit(f"spelling exception {word}: {char} is not read {syllable} ({', '.join(sorted(known))})")
        units = list(word.encode("utf-16-le"))
        result.append(([units[i] | units[i + 1] << 8 for i in range(0, len(units), 2)],
                       "".join(s[0] for s in syllables)))
    return sorted(result)


def c_array(values, per_line=20):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ",".join(str(v) for v in values[i:i + per_line]) + ",")
    return "\n".join(lines)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: gen_pinyin_table.py Unihan_Readings.txt.bz2 out.h out.cpp")
    source, header_path, cpp_path = sys.argv[1:]
    candidates = load(source)
    sequence = gb2312_level1()
    reading = {cp: keys[0] for cp, keys in candidates.items()}
    reading.update(align_with_gb2312(candidates, sequence))
    gb_place = {cp: i for i, cp in enumerate(sequence)}
    ordered = sorted(reading, key=lambda cp: (reading[cp], gb_place.get(cp, len(sequence)), cp))
    if len(ordered) >= 0xFFFF:
        sys.exit("too many characters for 16-bit ranks")
    rank = {cp: i + 1 for i, cp in enumerate(ordered)}

    # First rank of each initial letter; a letter no reading starts with gets the next one's.
    initial_starts = []
    for letter in "abcdefghijklmnopqrstuvwxyz":
        first = next((rank[cp] for cp in ordered if reading[cp][0][0] >= letter), len(ordered) + 1)
        initial_starts.append(first)

    limit_blocks = (max(rank) >> BLOCK_SHIFT) + 1
    block_index = []
    blocks = [[0] * BLOCK_SIZE]
    for b in range(limit_blocks):
        values = [rank.get((b << BLOCK_SHIFT) + i, 0) for i in range(BLOCK_SIZE)]
        if any(values):
            blocks.append(values)
            block_index.append(len(blocks) - 1)
        else:
            block_index.append(0)
    ranks = [v for block in blocks for v in block]
    exceptions = spelling_exceptions(candidates)

    banner = "// Generated by common/tools/gen_pinyin_table.py from Unihan_Readings.txt; do not edit.\n"
    with open(header_path, "w", encoding="utf-8") as out:
        out.write(banner)
        out.write(f"""#pragma once

#include <cstdint>
#include <string_view>

namespace PinyinTable {{
// Code points at or above this have no reading.
inline constexpr char32_t codePointLimit = {limit_blocks << BLOCK_SHIFT:#x};
inline constexpr int blockShift = {BLOCK_SHIFT};
inline constexpr std::uint16_t characterCount = {len(ordered)};
// Block of each {BLOCK_SIZE} code points below codePointLimit in ranks.
extern const std::uint16_t blockIndex[{len(block_index)}];
// Reading rank of each code point, 0 when it has none.
extern const std::uint16_t ranks[{len(ranks)}];
// First rank whose reading starts with a, b, ... z.
extern const std::uint16_t initialStarts[26];
// Words spelled otherwise than character by character, ordered by their UTF-16 units.
struct SpellingException
{{
    std::u16string_view word;
    std::string_view initials; // one lower-case letter per character
}};
extern const SpellingException spellingExceptions[{len(exceptions)}];
}}
""")
    with open(cpp_path, "w", encoding="utf-8") as out:
        out.write(banner)
        out.write(f'#include "{header_path.replace(chr(92), "/").rsplit("/", 1)[-1]}"\n\n')
        out.write("namespace PinyinTable {\n")
        out.write("const std::uint16_t blockIndex[] = {\n" + c_array(block_index) + "\n};\n")
        out.write("const std::uint16_t ranks[] = {\n" + c_array(ranks) + "\n};\n")
        out.write("const std::uint16_t initialStarts[] = {\n" + c_array(initial_starts) + "\n};\n")
        out.write("const SpellingException spellingExceptions[] = {\n")
        for units, initials in exceptions:
            word = "".join(f"\\u{u:04x}" for u in units)
            out.write(f'    {{ u"{word}", "{initials}" }},\n')
        out.write("};\n")
        out.write("}\n")


if __name__ == "__main__":
    main()
