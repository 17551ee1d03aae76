// What the host does with the program the shell hands over: records it or
// runs it (in DOSBox, or the machine's own), then starts the shell again,
// which finds its windows in the shell buffer; and it says so when it
// cannot run it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/sessions/session_runner.h"
#include "tests/support/dos_programs.h"
#include "tests/support/environment.h"

namespace {

using sessions::outcome;
using sessions::session;

// Creates RAN.TXT in the current folder and writes its command tail there.
const std::string tail_to_ran_txt = dos_programs::tail_writer("RAN.TXT");

// Waits for a key, then ends: mov ah,0 / int 16h / mov ax,4C00h / int 21h.
const std::string waits_for_a_key = std::string("\xB4\x00\xCD\x16\xB8\x00\x4C\xCD\x21", 9);

// The centre of the desktop or window icon labelled `label` in a dump, as
// script coordinates.
std::string icon_at(const nlohmann::json& dump, const std::string& label) {
    for (const nlohmann::json& o : dump["tree"])
        if (o.value("label", std::string()) == label) {
            const nlohmann::json& r = o["rect"];
            return std::to_string(r[0].get<int>() + r[2].get<int>() / 2) + " " +
                   std::to_string(r[1].get<int>() + r[3].get<int>() / 2);
        }
    ADD_FAILURE() << "no icon labelled " << label;
    return "0 0";
}

// Opens drive C: with a double click on its icon and dumps the window.
std::string open_drive_c(session& s) {
    outcome desk = s.run("dump desk.json\n");
    EXPECT_EQ(desk.exit_code, 0) << desk.summary();
    return "click " + icon_at(desk.dump("desk.json"), "Hard disk") + " 2\ndump window.json\n";
}

// Opens drive C:, double-clicks `program` in its window, dumps what shows
// as alert.json, answers it with Enter and dumps after.json.
outcome open_and_answer(session& s, const std::string& program) {
    std::string script = open_drive_c(s);
    outcome opened = s.run(script);
    EXPECT_EQ(opened.exit_code, 0) << opened.summary();
    if (opened.exit_code != 0) return opened;
    return s.run(script + "click " + icon_at(opened.dump("window.json"), program) +
                 " 2\ndump alert.json\nkey Enter\ndump after.json\n");
}

// The texts of the alert in alert.json, one after another ("" and a failure
// when no alert showed).
std::string alert_texts(const outcome& out) {
    const nlohmann::json& alert = out.dump("alert.json")["dialog"];
    if (!alert.is_object() || alert["kind"] != "alert") {
        ADD_FAILURE() << "no alert showed: " << out.summary();
        return "";
    }
    std::string texts;
    for (const nlohmann::json& o : alert["objects"]) texts += o.value("text", std::string()) + " ";
    return texts;
}

TEST(run_loop, a_recorded_program_restarts_the_shell_with_its_windows) {
    session s;
    s.put_file('C', "GO.COM", tail_to_ran_txt);
    std::string script = open_drive_c(s);
    outcome opened = s.run(script);
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();
    ASSERT_EQ(opened.dump("window.json")["windows"].size(), 1u);

    outcome out = s.run(script + "click " + icon_at(opened.dump("window.json"), "GO.COM") + " 2\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const nlohmann::json& after = out.dump("after.json");
    ASSERT_EQ(after["launches"].size(), 1u) << after["launches"];
    EXPECT_EQ(after["launches"][0]["program"], "GO.COM");
    // The shell that started again shows the folder it showed before.
    ASSERT_EQ(after["windows"].size(), 1u);
    EXPECT_EQ(after["windows"][0]["title"], out.dump("window.json")["windows"][0]["title"]);
    EXPECT_NE(after["shell_buffer"].get<std::string>(), "");
    EXPECT_FALSE(s.read_file('C', "RAN.TXT")) << "a recorded program does not run";
}

TEST(run_loop, a_dos_program_runs_in_dosbox_and_the_shell_comes_back) {
    if (std::string why = dos_programs::why_dos_programs_cannot_run(); !why.empty()) SKIP_FOR_ENVIRONMENT(why);
    session s;
    s.options = {"--launch", "run"};
    s.put_file('C', "GO.COM", tail_to_ran_txt);
    std::string script = open_drive_c(s);
    outcome opened = s.run(script);
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();

    outcome out = s.run(script + "click " + icon_at(opened.dump("window.json"), "GO.COM") + " 2\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_TRUE(s.read_file('C', "RAN.TXT")) << "GO.COM ran in the folder of its window";
    EXPECT_EQ(out.dump("after.json")["windows"].size(), 1u);
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
}

TEST(run_loop, headless_a_program_that_never_ends_is_stopped_at_the_run_limit_and_the_shell_comes_back) {
    if (std::string why = dos_programs::why_dos_programs_cannot_run(); !why.empty()) SKIP_FOR_ENVIRONMENT(why);
    session s;
    s.options = {"--launch", "run", "--run-limit", "2"};
    s.time_limit = std::chrono::seconds(20);  // a run that waits for ever ends the test sooner
    s.put_file('C', "WAIT.COM", waits_for_a_key);
    outcome out = open_and_answer(s, "WAIT.COM");
    ASSERT_FALSE(out.timed_out) << out.summary();
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    std::string texts = alert_texts(out);
    EXPECT_NE(texts.find("WAIT.COM was stopped after 2"), std::string::npos) << texts;
    EXPECT_NE(texts.find("seconds"), std::string::npos) << texts;
    EXPECT_EQ(texts.find("Cannot run"), std::string::npos) << texts;
    EXPECT_NE(out.error_text.find("WAIT.COM was stopped after 2 seconds"), std::string::npos) << out.error_text;
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    EXPECT_EQ(out.dump("after.json")["windows"].size(), 1u);
}

// While DOSBox runs, the desktop's screen (and the alert of the run) names
// the batch file the user opened, not the interpreter that runs it.
TEST(run_loop, the_screen_names_the_batch_file_that_runs_not_the_interpreter) {
    if (std::string why = dos_programs::why_dos_programs_cannot_run(); !why.empty()) SKIP_FOR_ENVIRONMENT(why);
    session s;
    s.options = {"--launch", "run", "--run-limit", "2"};
    s.time_limit = std::chrono::seconds(20);
    s.put_file('C', "WAIT.COM", waits_for_a_key);
    s.put_file('C', "HI.BAT", "@echo off\r\nWAIT\r\n");
    std::string script = open_drive_c(s);
    outcome opened = s.run(script);
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();
    // A batch file asks for its parameters first; then it runs until the limit.
    outcome out = s.run(script + "click " + icon_at(opened.dump("window.json"), "HI.BAT") +
                        " 2\nkey Enter\ndump alert.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const nlohmann::json& screen = out.dump("alert.json")["program_screen"];
    ASSERT_TRUE(screen.is_object()) << out.summary();
    EXPECT_EQ(screen["program"], "HI.BAT");
    EXPECT_EQ(screen["lines"][0], "HI.BAT is running in DOSBox.");
    EXPECT_NE(alert_texts(out).find("HI.BAT was stopped after 2"), std::string::npos) << alert_texts(out);
    EXPECT_EQ(out.dump("after.json")["launches"][0]["program"], "C:\\COMMAND.COM");
    EXPECT_TRUE(out.dump("after.json")["program_screen"].is_null());
}

TEST(run_loop, without_dosbox_an_alert_names_the_program_and_the_shell_comes_back) {
    session s;
    s.options = {"--launch", "run"};
    s.environment = {{"PATH", "/nonexistent"}};  // no dosbox to be found
    s.put_file('C', "GO.COM", tail_to_ran_txt);
    outcome out = open_and_answer(s, "GO.COM");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    std::string texts = alert_texts(out);
    EXPECT_NE(texts.find("GO.COM"), std::string::npos) << texts;
    EXPECT_NE(out.error_text.find("GO.COM"), std::string::npos) << out.error_text;
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    EXPECT_EQ(out.dump("after.json")["windows"].size(), 1u);
    EXPECT_FALSE(s.read_file('C', "RAN.TXT"));
}

TEST(run_loop, where_no_sandbox_can_be_made_an_alert_says_why_and_nothing_runs) {
    const std::string bwrap = dos_programs::on_path("bwrap");
    if (bwrap.empty() || !dos_programs::have_dosbox()) SKIP_FOR_ENVIRONMENT("needs dosbox and bubblewrap installed");
    session s;
    s.options = {"--launch", "run"};
    // Where sandboxes can be made, korvane runs in a user namespace that may
    // make no more of them; elsewhere the machine itself is such a place.
    if (dos_programs::why_dos_programs_cannot_run().empty())
        s.wrapper = {bwrap, "--unshare-user", "--disable-userns", "--dev-bind", "/", "/"};
    s.put_file('C', "GO.COM", tail_to_ran_txt);
    outcome out = open_and_answer(s, "GO.COM");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    std::string texts = alert_texts(out);
    EXPECT_NE(texts.find("Cannot run GO.COM"), std::string::npos) << texts;
    EXPECT_NE(texts.find("sandbox"), std::string::npos) << texts;
    EXPECT_NE(out.error_text.find("bubblewrap: "), std::string::npos) << out.error_text;
    EXPECT_FALSE(s.read_file('C', "RAN.TXT")) << "nothing runs unconfined";
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    EXPECT_EQ(out.dump("after.json")["windows"].size(), 1u);
}

}  // namespace
