// The pure parts: names, wildcards, paths, dates and disk figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

#include "host/disk_system/disk_geometry.h"
#include "host/disk_system/dos_names.h"
#include "host/disk_system/dos_path.h"
#include "host/disk_system/dos_time.h"
#include "host/machine/memory_arena.h"

namespace host {
namespace {

using namespace dos_names;

// Letters of either case pass here, since validity is about length and character set, not
// spelling. A trailing dot fails ("NAME."), although canonical_component below accepts the same
// text as typed input and drops the dot.
TEST(dos_names, valid_83_names) {
    struct row {
        const char* name;
        bool valid;
    } rows[] = {
        {"README.TXT", true},     {"readme.txt", true}, {"A", true},
        {"ABCDEFGH.IJK", true},   {"A~1.$$$", true},    {"ABCDEFGHI", false},
        {"A.TEXT", false},        {"A.B.C", false},     {"NAME.", false},
        {".PROFILE", false},      {"MY FILE", false},   {"A+B", false},
        {"caf\xc3\xa9", false},   {"", false},          {"12345678.123", true},
        {"ABCDEFGH.IJKL", false}, {"A..B", false},      {".", false},
    };
    // The name is streamed into the failure message because all rows share this one line; without
    // it a failing row could not be told from the others.
    for (auto& r : rows) EXPECT_EQ(is_valid_83(r.name), r.valid) << r.name;
}

TEST(dos_names, components_as_dos_reads_them) {
    struct row {
        const char* typed;
        bool wildcards;
        const char* canonical;  // null: refused
    } rows[] = {
        {"letter.txt", false, "LETTER.TXT"},
        {"LONGFILENAME.TEXT", false, "LONGFILE.TEX"},  // DOS cuts, it does not refuse
        {"NAME.", false, "NAME"},
        {"*.TXT", false, nullptr},
        {"*.txt", true, "*.TXT"},
        {"A/B", false, nullptr},
        {"A<B", false, nullptr},
        {"A.B.C", false, nullptr},
        {".X", false, nullptr},
    };
    // The second argument decides whether '*' may appear: "*.TXT" is refused with false, while
    // "*.txt" with true comes back upper-cased.
    for (auto& r : rows) {
        auto got = canonical_component(r.typed, r.wildcards);
        // A null canonical means an empty optional is expected. For the other rows value_or turns
        // an unexpected refusal into readable text that equals none of the expected names, so the
        // test fails without reading an empty optional.
        if (r.canonical)
            EXPECT_EQ(got.value_or("(refused)"), r.canonical) << r.typed;
        else
            EXPECT_FALSE(got) << r.typed;
    }
}

// A pattern without a dot asks for an empty extension, so "*" finds MAKEFILE but not README.TXT,
// and "*." behaves alike. '?' also matches the blank past the end of a name, which is why "A?.TXT"
// finds A.TXT and eight of them find X.
TEST(dos_names, wildcards_match_base_and_extension_apart) {
    struct row {
        const char* pattern;
        const char* name;
        bool match;
    } rows[] = {
        {"*.*", "README.TXT", true},  {"*.*", "MAKEFILE", true},
        {"*", "MAKEFILE", true},      {"*", "README.TXT", false},
        {"*.TXT", "A.TXT", true},     {"*.TXT", "A.TX", false},
        {"A?.TXT", "A.TXT", true},    {"A?.TXT", "AB.TXT", true},
        {"A?.TXT", "ABC.TXT", false}, {"R*E.TXT", "README.TXT", true},
        {"????????.???", "X", true},  {"*.", "MAKEFILE", true},
        {"*.", "A.B", false},         {"readme.*", "README.TXT", true},
        {"*.*", "..", true},
    };
    for (auto& r : rows) EXPECT_EQ(wildcard_match(r.pattern, r.name), r.match) << r.pattern << " " << r.name;
    // The padded form is 11 characters without a dot: eight for the base, three for the extension,
    // each filled with blanks.
    EXPECT_EQ(padded_form("A.B"), "A       B  ");
    EXPECT_EQ(name_of_padded("WORKDISKLBL"), "WORKDISK.LBL");
    // Only trailing blanks are padding. The one inside MY DISK stays, and no dot is added when the
    // extension is blank.
    EXPECT_EQ(name_of_padded("MY DISK    "), "MY DISK");
}

// Looks up the DOS name given to a host name. The fallback text has nine characters and no dot, so
// it can't equal a valid 8.3 name.
std::string dos_of(const std::vector<name_pair>& pairs, const std::string& host) {
    for (auto& p : pairs)
        if (p.host == host) return p.dos;
    return "(missing)";
}

TEST(dos_names, host_names_map_to_unique_names_with_stable_aliases) {
    std::vector<std::string> folder = {
        "Long file name.text", "readme.txt",      "README.TXT",   "Readme.txt",           "notes", ".hidden",
        "a+b=c.txt",           "caf\xc3\xa9.doc", "LONGFI~1.TEX", "Long file name 2.text"};
    // The folder mixes the hard cases: names differing only in case, a real name shaped like an
    // alias, and characters DOS refuses. LONGFI~1.TEX exists, so the two long names start at ~2;
    // the one with " 2" comes first because a blank sorts before a dot. The two bytes of the
    // accented letter give a single underscore.
    auto pairs = map_host_names(folder);
    struct row {
        const char* host;
        const char* dos;
    } rows[] = {
        {"README.TXT", "README.TXT"},    // the upper-case spelling keeps the name
        {"Readme.txt", "README~1.TXT"},  // its case twins get aliases and stay reachable
        {"readme.txt", "README~2.TXT"},
        {"notes", "NOTES"},
        {"LONGFI~1.TEX", "LONGFI~1.TEX"},  // a real name wins over any alias
        {"Long file name 2.text", "LONGFI~2.TEX"},
        {"Long file name.text", "LONGFI~3.TEX"},
        {"a+b=c.txt", "A_B_C~1.TXT"},
        {"caf\xc3\xa9.doc", "CAF_~1.DOC"},
    };
    for (auto& r : rows) EXPECT_EQ(dos_of(pairs, r.host), r.dos) << r.host;
    // A name with a leading dot gets no pair at all. The size check then shows that it is the only
    // one left out.
    EXPECT_EQ(dos_of(pairs, ".hidden"), "(missing)");
    EXPECT_EQ(pairs.size(), folder.size() - 1);

    // The same contents in any order give the same names.
    std::vector<std::string> shuffled(folder.rbegin(), folder.rend());
    auto again = map_host_names(shuffled);
    for (auto& p : pairs) EXPECT_EQ(dos_of(again, p.host), p.dos);
}

// Twelve names share one stem, so the numbers run from 1 to 12. The tenth, report 109, needs the
// three characters "~10", which leaves five for the base: QUART~10 instead of QUARTE~1.
TEST(dos_names, aliases_past_nine_shorten_the_base) {
    std::vector<std::string> folder;
    for (int i = 0; i < 12; ++i) folder.push_back("Quarterly report " + std::to_string(100 + i) + ".txt");
    auto pairs = map_host_names(folder);
    EXPECT_EQ(dos_of(pairs, "Quarterly report 100.txt"), "QUARTE~1.TXT");
    EXPECT_EQ(dos_of(pairs, "Quarterly report 109.txt"), "QUART~10.TXT");
    for (auto& p : pairs) EXPECT_TRUE(is_valid_83(p.dos)) << p.dos;
}

// Aliases as the first free number counting from 1, for host names of
// letters, digits and spaces: what the kept numbers must reproduce.
std::map<std::string, std::string> aliases_counted_from_one(std::vector<std::string> names) {
    // Sorting makes the numbering independent of the order in which the names were given. It also
    // puts an upper-case spelling before its case twins, so that one keeps the plain name.
    std::sort(names.begin(), names.end());
    std::set<std::string> taken;
    std::map<std::string, std::string> out;
    // Real names claim their slots before any alias is made. A case twin fails the insert, gets no
    // entry in out, and is left for the loop below.
    for (auto& n : names)
        if (is_valid_83(n) && taken.insert(upper(n)).second) out[n] = upper(n);
    for (auto& n : names) {
        if (out.count(n)) continue;
        auto dot = n.find_last_of('.');
        // With no dot the extension is empty, and the substr(0, dot) below then takes the whole
        // name as the base. Longer extensions are cut to three, so .text counts as TEX.
        std::string base, ext = dot == std::string::npos ? "" : upper(n.substr(dot + 1)).substr(0, 3);
        for (char c : n.substr(0, dot))
            if (c != ' ') base += char(std::toupper(static_cast<unsigned char>(c)));
        // The base is cut again for each number, as the suffix grows with its digits. An insert
        // that fails means the slot is held by a real name or an earlier alias, and the next
        // number is tried.
        for (int i = 1;; ++i) {
            std::string suffix = "~" + std::to_string(i);
            std::string alias = base.substr(0, 8 - suffix.size()) + suffix + (ext.empty() ? "" : "." + ext);
            if (taken.insert(alias).second) {
                out[n] = alias;
                break;
            }
        }
    }
    return out;
}

TEST(dos_names, many_alike_names_get_the_aliases_of_counting_from_one) {
    // Stems alike in six characters (report, summary), in five (Quartz),
    // short ones, real names sitting on alias slots, and counts past 9 and 99.
    std::vector<std::string> folder = {"QUARTE~5.TXT", "QUART~12.TXT", "QU~3.TXT", "Qu 1.txt", "Qu 2.txt", "Qu 33.txt"};
    // Reports sort as 0, 1, 10, 100, 101, so the fifth .txt one, 101, finds QUARTE~5 held by a
    // real name and becomes QUARTE~6.TXT.
    for (int i = 0; i < 130; ++i) {
        folder.push_back("Quarterly report " + std::to_string(i) + ".txt");
        // Summaries share the stem QUARTE with the reports, so both draw on one run of numbers.
        if (i % 3 == 0) folder.push_back("Quarterly summary " + std::to_string(i) + ".txt");
        // QUARTZ has its own slots up to ~9. From ~10 on the base is cut to QUART, where its
        // aliases meet those of the reports.
        if (i % 7 == 0) folder.push_back("Quartz " + std::to_string(i) + ".txt");
        // These end in TEX, so their aliases can't collide with the TXT ones and are counted
        // apart.
        if (i % 11 == 0) folder.push_back("Quarterly report " + std::to_string(i) + ".text");
    }
    auto expected = aliases_counted_from_one(folder);
    auto pairs = map_host_names(folder);
    ASSERT_EQ(pairs.size(), expected.size());
    // A host name that expected lacks would be added here with an empty string, which makes the
    // comparison fail.
    for (auto& p : pairs) EXPECT_EQ(p.dos, expected[p.host]) << p.host;
}

TEST(dos_path, parsing_keeps_paths_inside_their_drive) {
    std::array<dos_path, drive_count> folders;
    // Drives are indexed from A as 0, so this is the current folder of C:, the starting point for
    // paths without a leading backslash.
    folders[2] = {"DOCS", "OLD"};
    struct row {
        const char* text;
        path_use use;
        std::uint16_t error;
        int drive;
        const char* joined;
    } rows[] = {
        {"C:\\LETTERS\\MAY.TXT", path_use::file, 0, 2, "LETTERS\\MAY.TXT"},
        {"may.txt", path_use::file, 0, 2, "DOCS\\OLD\\MAY.TXT"},
        {"..\\X", path_use::file, 0, 2, "DOCS\\X"},
        {"C:.\\X", path_use::file, 0, 2, "DOCS\\OLD\\X"},
        {"a:\\x", path_use::file, 0, 0, "X"},
        {"C:\\DOCS\\", path_use::folder, 0, 2, "DOCS"},
        {"C:\\", path_use::folder, 0, 2, ""},
        {"C:\\*.*", path_use::pattern, 0, 2, "*.*"},
        {"C:\\..", path_use::folder, dos_error::access_denied, 0, ""},
        {"..\\..\\..\\ETC", path_use::file, dos_error::access_denied, 0, ""},
        {"C:\\A\\..\\..\\B", path_use::file, dos_error::access_denied, 0, ""},
        {"C:\\A/B", path_use::file, dos_error::access_denied, 0, ""},
        {"C:\\A/..\\B", path_use::file, dos_error::path_not_found, 0, ""},
        {"C:\\DOCS\\", path_use::file, dos_error::path_not_found, 0, ""},
        {"C:\\A\\\\B", path_use::file, dos_error::path_not_found, 0, ""},
        {"C:\\*.TXT", path_use::file, dos_error::file_not_found, 0, ""},
        {"C:\\*\\X", path_use::pattern, dos_error::path_not_found, 0, ""},
        {"Q:\\X", path_use::file, dos_error::invalid_drive, 0, ""},
        {"1:\\X", path_use::file, dos_error::invalid_drive, 0, ""},
    };
    for (auto& r : rows) {
        // Drive 2 is the default for text without a drive letter. Climbing above the root is
        // refused, not clamped. The place of a bad component matters too: "A/B" as the last one
        // gives access_denied, "A/.." before another gives path_not_found.
        auto got = parse_dos_path(r.text, 2, folders, r.use);
        EXPECT_EQ(got.error, r.error) << r.text;
        // The drive and path are compared only when success was both expected and obtained; in
        // refused rows those two columns are mere fillers.
        if (r.error == 0 && got.ok()) {
            EXPECT_EQ(got.value.drive, r.drive) << r.text;
            EXPECT_EQ(joined(got.value.parts), r.joined) << r.text;
        }
    }
}

TEST(dos_time, stamps_round_trip_in_two_second_steps) {
    struct row {
        int year, month, day, hour, minute, second;
    } rows[] = {
        {1980, 1, 1, 0, 0, 0}, {1999, 12, 31, 23, 59, 58}, {2024, 2, 29, 12, 30, 10}, {2107, 12, 31, 23, 59, 58}};
    for (auto& r : rows) {
        // Hours start at bit 11, minutes at bit 5, and seconds are stored halved; the date holds
        // years since 1980 from bit 9 and the month from bit 5. 1999-12-31 23:59:58 packs to time
        // 0xBF7D and date 0x279F. Every row uses even seconds, as an odd one would not survive the
        // halving.
        dos_stamp s{std::uint16_t((r.hour << 11) | (r.minute << 5) | (r.second / 2)),
                    std::uint16_t(((r.year - 1980) << 9) | (r.month << 5) | r.day)};
        EXPECT_EQ(dos_stamp_of(time_of(s)), s) << r.year;
    }
    dos_stamp odd = dos_stamp_of(time_of({0, (44 << 9) | (6 << 5) | 1}) + 3);  // 3 s past midnight
    EXPECT_EQ(odd.time, 1);                                                    // rounded down to 2 s
    EXPECT_EQ(dos_stamp_of(0), dos_stamp{});                                   // 1970 reads as 1980
    // 400 days after the end of 2107 falls in 2109, year 129, which seven bits can't hold. The
    // year must stay at 127 and not wrap round to 1.
    EXPECT_EQ(dos_stamp_of(time_of({0, (127 << 9) | (12 << 5) | 31}) + 86400 * 400).date >> 9, 127);
}

// The host time of a stamp is what mktime gives for that local time, in
// winter and in summer, the days the offset changes included (a zone given
// by its rule, so no zone file is needed).
TEST(dos_time, host_times_follow_the_zones_summer_time_as_mktime_does) {
    const char* old_zone = std::getenv("TZ");
    // The text is copied before setenv, which may invalidate the pointer from getenv. Afterwards
    // old_zone is only tested for null, to tell an unset variable from an empty one.
    const std::string kept = old_zone ? old_zone : "";
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    // On 31 March the clock jumps from 02:00 to 03:00, and the rows sit on either side of the gap.
    // On 27 October the hour from 02:00 comes twice, so a local time in it would be ambiguous; the
    // rows stay just outside.
    struct row {
        int year, month, day, hour, minute;
    } rows[] = {{2024, 1, 15, 12, 0},  {2024, 7, 15, 12, 0}, {2024, 3, 31, 1, 58}, {2024, 3, 31, 3, 0},
                {2024, 10, 27, 1, 58}, {2024, 10, 27, 3, 2}, {1980, 1, 1, 0, 0},   {2107, 12, 31, 23, 58}};
    for (auto& r : rows) {
        std::tm tm{};
        tm.tm_year = r.year - 1900;
        tm.tm_mon = r.month - 1;
        tm.tm_mday = r.day;
        tm.tm_hour = r.hour;
        tm.tm_min = r.minute;
        // -1 lets mktime work out from the zone rule whether summer time applies. With 0 the July
        // row would come out an hour off.
        tm.tm_isdst = -1;
        const dos_stamp s{std::uint16_t((r.hour << 11) | (r.minute << 5)),
                          std::uint16_t(((r.year - 1980) << 9) | (r.month << 5) | r.day)};
        EXPECT_EQ(time_of(s), std::mktime(&tm)) << r.year << "-" << r.month << "-" << r.day << " " << r.hour;
        EXPECT_EQ(dos_stamp_of(time_of(s)), s) << r.year << "-" << r.month << "-" << r.day << " " << r.hour;
    }
    // The zone belongs to the whole process, so later tests would inherit it if it were not put
    // back. The checks above are EXPECT, which do not leave the function early, so a mismatch
    // still reaches this point.
    if (old_zone)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(disk_geometry, figures_fit_sixteen_bits) {
    struct row {
        std::uint64_t total, free;
        bool diskette;
        std::uint16_t per_cluster, total_clusters, free_clusters;
    } rows[] = {
        {362496, 362496, true, 2, 354, 354},  // a 360 KB diskette
        {1457664, 1024, true, 2, 1423, 1},    // 1.44 MB
        {100ull << 20, 50ull << 20, false, 4, 51200, 25600},
        {1ull << 40, 1ull << 39, false, 64, 65535, 65535},  // capped at 2 GiB
        {3000, 9000, false, 4, 1, 1},                       // free never above total
    };
    for (auto& r : rows) {
        // Clusters are the size divided by sectors times 512, rounded down: 1457664 / 1024 gives
        // 1423. For 100 MiB, 2 sectors would need 102400 clusters, too many for 16 bits, while 4
        // give 51200. At 1 TiB both counts stop at 65535.
        auto g = geometry_of(r.total, r.free, r.diskette);
        EXPECT_EQ(g.bytes_per_sector, 512);
        EXPECT_EQ(g.sectors_per_cluster, r.per_cluster) << r.total;
        EXPECT_EQ(g.total_clusters, r.total_clusters) << r.total;
        EXPECT_EQ(g.free_clusters, r.free_clusters) << r.total;
    }
    auto diskette = geometry_of(362496, 0, true);
    // The shell's product: bytes per cluster in 16 bits, times the clusters.
    std::uint16_t cluster = std::uint16_t(diskette.bytes_per_sector * diskette.sectors_per_cluster);
    // The product needs 32 bits: 1024 * 354 is 362496, the diskette's exact size.
    EXPECT_EQ(std::uint32_t(cluster) * diskette.total_clusters, 362496u);
}

}  // namespace
}  // namespace host
