// A copy into one of its own selected folders is refused with alert 21;
// every other destination is allowed, the conflict dialogs handling a
// folder copied into its own parent.
#include "platform/text.h"
#include "tests/unit/fileops/fileops_fixture.h"

namespace {

using refuse_copy = fileops_fixture;

TEST_F(refuse_copy, into_a_selected_folder_or_below_it_only) {
    write_file("A/B/F.TXT", 1);
    write_file("S/G.TXT", 1);
    write_file("X/A/H.TXT", 1);
    const struct {
        const char* source;  // folder of C: listed
        const char* chosen;  // its selected entry
        const char* destination;
        std::int16_t allowed;
    } cases[] = {
        {"", "A", "C:\\A\\B\\*.*", 0},        // A onto A\B
        {"", "A", "C:\\A\\*.*", 0},           // A onto A as a folder item
        {"", "A", "C:\\A\\B\\C\\D\\*.*", 0},  // deeper still
        {"", "A", "C:\\*.*", 1},              // into its own parent
        {"", "A", "C:\\S\\*.*", 1},           // a sibling
        {"", "A", "C:\\AB\\*.*", 1},          // a sibling whose name starts alike
        {"", "A", "D:\\A\\*.*", 1},           // another drive
        {"", "S", "C:\\A\\*.*", 1},           // A is not selected
        {"X", "A", "C:\\X\\A\\*.*", 0},       // the same below the root
        {"X", "A", "C:\\A\\*.*", 1},          // an A elsewhere
        {"A", "B", "C:\\*.*", 1},             // into an ancestor
        {"", "S", "c:\\S\\*.*", 0},           // the letter in either case
    };
    std::string script;
    for (const auto& c : cases)
        if (!c.allowed) script += "key Enter\n";
    std::vector<std::int16_t> results;
    run(script, [&] {
        for (const auto& c : cases) {
            file_operation_request request = items_of(c.source, {c.chosen});
            copy_text(c.destination, request.destination);
            results.push_back(refuse_copy_into_itself(request));
        }
    });
    ASSERT_EQ(results.size(), std::size(cases));
    std::size_t refused = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i], cases[i].allowed) << cases[i].chosen << " onto " << cases[i].destination;
        refused += !cases[i].allowed;
    }
    ASSERT_EQ(alerts.size(), refused);
    for (const std::string& a : alerts) EXPECT_NE(a.find("copied into"), std::string::npos) << a;
}

}  // namespace
