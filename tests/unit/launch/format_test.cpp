// Formatting: the three handlers on the machine (keys handed out, line
// requests, output swallowed, the rest passed on), the pad in front of a
// formatter that would load near the end of a 64 KiB region, the handlers
// gone after every run, and format_disk's refusals and failure alert, with
// test formatters registered as FORMAT.COM on the machine.
#include <nlohmann/json.hpp>

#include "frame/frame.h"
#include "launch/format_handlers.h"
#include "launch/launch_storage.h"
#include "platform/dos_calls.h"
#include "tests/unit/launch/launch_fixture.h"
#include "windows/windows_storage.h"

namespace {

constexpr std::uint16_t enter = 0x1C0D, key_n = 0x314E;

class formatting : public launch_fixture {
protected:
    std::filesystem::path diskette;

    void SetUp() override {
        launch_fixture::SetUp();
        diskette = root.string() + "-A";
        std::filesystem::create_directories(diskette);
        ASSERT_TRUE(dos->map_drive({'A', diskette, true, ""}));
        write_file("FORMAT.COM", 1);  // what the search path finds; the machine runs its own program
    }
    void TearDown() override {
        launch_fixture::TearDown();
        std::filesystem::remove_all(diskette);
    }

    // The formatter the machine runs for FORMAT.COM.
    void formatter(host::program_entry entry) { machine.register_program("FORMAT.COM", std::move(entry)); }

    static host::registers call(std::uint8_t number, std::uint16_t ax, std::uint16_t dx = 0) {
        host::registers r;
        r.ax = ax;
        r.dx = dx;
        host::int86(number, r);
        return r;
    }
    struct vectors {
        far_address video, keyboard, dos;
        bool operator==(const vectors&) const = default;
    };
    vectors now() const {
        return {machine.interrupts.vector(0x10), machine.interrupts.vector(0x16), machine.interrupts.vector(0x21)};
    }
    void hook_all() {
        hook_dos();
        hook_keyboard();
        hook_video();
    }
    void unhook_all() {
        unhook_video();
        unhook_keyboard();
        unhook_dos();
    }
    void prepare(const char* drive) {
        copy_text("C:\\FORMAT.COM", program_name());
        copy_text(drive, reinterpret_cast<char*>(command_tail()) + 1);
    }

    // A desktop disk icon for drive `letter`, object 6, with the desktop current.
    static std::int16_t disk_icon(app_entry* entry, char letter) {
        constexpr std::int16_t object = 6;
        entry->object = object;
        entry->drive = std::uint16_t(letter);
        icon_of_object()[object].letter = std::uint16_t(letter);
        current_window() = 0;
        return object;
    }
    // The click on alert 20's Format button, from a look at the alert first.
    std::string format_button_click() {
        dump_then_enter();
        char* letter = launch_data().drive_text;
        copy_text("A", letter);
        const std::uint16_t arguments[] = {near_offset_of(letter)};
        EXPECT_EQ(show_alert(2, 20, arguments), 2);
        nlohmann::json alert = nlohmann::json::parse(shown(), nullptr, false);
        if (alert.is_discarded() || !alert["dialog"].is_object()) return "# no alert\n";
        for (const auto& o : alert["dialog"]["objects"])
            if (o.contains("text") && o["text"] == "Format") {
                int x = o["rect"][0], y = o["rect"][1], w = o["rect"][2], h = o["rect"][3];
                return "click " + std::to_string(x + w / 2) + " " + std::to_string(y + h / 2) + "\n";
            }
        return "# no Format button\n";
    }
};

TEST_F(formatting, the_keyboard_and_console_reads_take_the_script_in_turn_and_start_again) {
    run([&] {
        hook_all();
        struct row {
            std::uint8_t vector;
            std::uint16_t ax, dx;
            std::uint16_t key;
        } rows[] = {
            {0x16, 0x0000, 0, enter},                            // read
            {0x16, 0x0000, 0, key_n}, {0x16, 0x0100, 0, enter},  // status: a key is there, and it is taken
            {0x16, 0x0000, 0, enter},                            // the script starts again
            {0x21, 0x0100, 0, key_n},                            // console reads take the same script
            {0x21, 0x0700, 0, enter}, {0x21, 0x06FF, 0x00FF, enter},
            {0x21, 0x0800, 0, key_n}, {0x21, 0x0C07, 0, enter},  // flush, then 07h
        };
        for (const row& r : rows) {
            SCOPED_TRACE(std::to_string(r.vector) + " " + std::to_string(r.ax));
            host::registers out = call(r.vector, r.ax, r.dx);
            EXPECT_EQ(out.ax, r.key);
            if (r.vector == 0x16) {
                EXPECT_FALSE(out.zero());
            }
        }
        unhook_all();
    });
}

TEST_F(formatting, a_status_request_and_a_read_give_two_different_keys) {
    run([&] {
        hook_all();
        std::uint16_t status = call(0x16, 0x0100).ax, read = call(0x16, 0x0000).ax;
        EXPECT_NE(status, read);
        EXPECT_EQ(status, enter);
        EXPECT_EQ(read, key_n);
        unhook_all();
    });
}

TEST_F(formatting, the_third_line_request_ends_the_program_with_exit_code_0) {
    struct row {
        const char* what;
        std::uint16_t function;
    } rows[] = {{"buffered lines", 0x0A00}, {"reads without echo", 0x0800}};
    run([&] {
        for (const row& r : rows) {
            SCOPED_TRACE(r.what);
            hook_all();
            int answered = 0, ended_at = 0;
            host::program_run ran = machine.run_program(
                [&](std::uint16_t psp) {
                    const far_address buffer = host::make_far(psp, 0x200);
                    for (int request = 1; request <= 3; ++request) {
                        machine.memory.write_block(buffer, "\x0B\x00\x00\x00", 4);
                        host::registers q;
                        q.ax = r.function;
                        q.ds = host::far_segment(buffer);
                        q.dx = host::far_offset(buffer);
                        host::int86(0x21, q);
                        if (machine.program_ended()) {
                            ended_at = request;
                            return;
                        }
                        ++answered;
                        if (r.function == 0x0A00) {
                            // One character read: N, then the carriage return.
                            EXPECT_EQ(machine.memory.read8(buffer + 1), 1);
                            EXPECT_EQ(machine.memory.read8(buffer + 2), 'N');
                            EXPECT_EQ(machine.memory.read8(buffer + 3), 0x0D);
                        } else {
                            EXPECT_EQ(q.ax, request == 1 ? enter : key_n);
                        }
                    }
                    machine.end_program(1);  // not reached when the third request ends it
                },
                "");
            EXPECT_EQ(answered, 2);
            EXPECT_EQ(ended_at, 3);
            EXPECT_TRUE(ran.started);
            EXPECT_EQ(ran.exit_code, 0);
            unhook_all();
        }
    });
}

TEST_F(formatting, console_and_video_output_are_swallowed_and_other_requests_pass_on) {
    run([&] {
        // Unhooked, output reaches the console: the checks below can see it.
        call(0x21, 0x0200, 'x');
        EXPECT_EQ(dos->console_text(), "x");
        const std::string before = dos->console_text();
        hook_all();
        far_address text = far_address_of(launch_data().drive_root);
        copy_text("shown$", launch_data().drive_root);
        call(0x21, 0x0200, 'y');
        call(0x21, 0x0600, 'z');
        host::registers nine;
        nine.ax = 0x0900;
        nine.ds = host::far_segment(text);
        nine.dx = host::far_offset(text);
        host::int86(0x21, nine);
        call(0x10, 0x0E41);  // teletype 'A'
        EXPECT_EQ(dos->console_text(), before);

        EXPECT_EQ(call(0x21, 0x0B00).al(), 0xFF);  // input status: a key is ready
        EXPECT_EQ(call(0x21, 0x0C00).ax, 0x0000);  // flush with no function after it
        EXPECT_EQ(call(0x21, 0x3000).ax, 0x0005);  // the version, from DOS itself
        EXPECT_EQ(call(0x21, 0x1900).al(), 2);     // the current drive, C:
        EXPECT_EQ(call(0x21, 0x4408, 0).ax, 1);    // (BL 0: the current drive) fixed
        // A BIOS keyboard request other than read and status goes to the BIOS.
        host::registers shifts = call(0x16, 0x0200);
        EXPECT_NE(shifts.ax, enter);
        EXPECT_NE(shifts.ax, key_n);
        unhook_all();
    });
}

TEST_F(formatting, a_pad_moves_a_formatter_that_would_load_at_e900h_or_more_of_its_region) {
    struct row {
        std::uint16_t start;  // the segment the largest free block starts at
        bool pad;
    } rows[] = {{0x3E8F, false}, {0x3E90, true}};  // linear 3E8F0h: offset E8F0h; 3E900h: E900h
    for (const row& r : rows) {
        SCOPED_TRACE(r.start);
        std::uint16_t owner_during = 0, size_during = 0;
        formatter([&](std::uint16_t) {
            owner_during = machine.arena.owner_of(r.start);
            size_during = machine.arena.size_of(r.start);
            machine.end_program(0);
        });
        run([&] {
            // A block from the start of the free memory to just before `start`.
            far_address first = dos_alloc(dos_largest_block());
            ASSERT_NE(first, 0u);
            std::uint16_t filler = far_segment_of(first);
            ASSERT_LT(filler, r.start);
            ASSERT_EQ(machine.arena.resize(filler, std::uint16_t(r.start - 1 - filler)).error, 0);
            prepare("A:");
            EXPECT_EQ(run_formatter(-1), 1);
            if (r.pad) {
                EXPECT_EQ(owner_during, machine.current_psp());  // the shell's pad
                EXPECT_EQ(size_during, 0x1B00 / 16);
            } else {
                EXPECT_NE(owner_during, machine.current_psp());  // the formatter's own memory
            }
            // Freed afterwards: the largest block starts there again.
            EXPECT_EQ(machine.arena.owner_of(r.start), 0);
            far_address again = dos_alloc(dos_largest_block());
            EXPECT_EQ(far_segment_of(again), r.start);
            dos_free(again);
            dos_free(first);
        });
    }
}

TEST_F(formatting, the_handlers_stand_only_while_the_formatter_runs_whatever_its_exit_code) {
    for (std::uint8_t code : {0, 1}) {
        SCOPED_TRACE(int(code));
        vectors during{};
        std::uint16_t first_key = 0;
        formatter([&](std::uint16_t) {
            during = now();
            first_key = call(0x21, 0x0800).al();
            machine.end_program(code);
        });
        run([&] {
            const vectors before = now();
            prepare("A:");
            EXPECT_EQ(format_unattended(-1), code == 0 ? 1 : 0);
            EXPECT_TRUE(now() == before);
            EXPECT_NE(during.video, before.video);
            EXPECT_NE(during.keyboard, before.keyboard);
            EXPECT_NE(during.dos, before.dos);
            EXPECT_EQ(first_key, 0x0D);
            ASSERT_FALSE(launches().empty());
            EXPECT_EQ(launches().back().tail, " A:");
            EXPECT_EQ(launches().back().mode, 0);
        });
    }
}

TEST_F(formatting, a_formatter_that_fails_or_leaves_files_is_reported) {
    struct row {
        const char* what;
        std::uint8_t exit_code;
        bool leaves_a_file;
        bool reported;
    } rows[] = {
        {"done", 0, false, false},
        {"a failing exit code", 1, false, true},
        {"a file left behind though it said 0", 0, true, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        formatter([&](std::uint16_t) {
            std::filesystem::remove_all(diskette / "OLD.TXT");
            if (r.leaves_a_file) std::ofstream(diskette / "STUCK.TXT") << "x";
            machine.end_program(r.exit_code);
        });
        std::ofstream(diskette / "OLD.TXT") << "old";
        std::string alert;
        run([&] {
            app_entry* disk = app(app_flags::desktop, item_kinds::disk, "Diskette");
            std::int16_t object = disk_icon(disk, 'A');
            user(format_button_click());
            if (r.reported) dump_then_enter();
            EXPECT_EQ(format_disk(object), 0);
            if (r.reported) alert = shown();
            app_entry_remove(disk);
        });
        EXPECT_EQ(alert.find("was not") != std::string::npos, r.reported) << alert;
        if (r.reported) {
            EXPECT_NE(alert.find("drive A:"), std::string::npos) << alert;
        }
        std::filesystem::remove_all(diskette / "STUCK.TXT");
    }
}

TEST_F(formatting, its_dialog_and_the_busy_pointer_stay_until_the_formatter_has_ended) {
    const auto on_screen = [&] {
        return services->dialogs().dump([&](far_address tree) { return services->resource_index_of(tree); });
    };
    int shape = -1;
    nlohmann::json during;
    formatter([&](std::uint16_t) {
        shape = services->events().pointer_shape();
        during = on_screen();
        std::filesystem::remove_all(diskette / "OLD.TXT");
        machine.end_program(0);
    });
    std::ofstream(diskette / "OLD.TXT") << "old";
    nlohmann::json after;
    run([&] {
        app_entry* disk = app(app_flags::desktop, item_kinds::disk, "Diskette");
        std::int16_t object = disk_icon(disk, 'A');
        user(format_button_click());
        EXPECT_EQ(format_disk(object), 0);
        after = on_screen();
        app_entry_remove(disk);
    });
    EXPECT_EQ(shape, host::pointer_shapes::busy);
    ASSERT_TRUE(during.is_object());
    EXPECT_EQ(during["tree"], 14);
    EXPECT_EQ(during["objects"][2]["text"], "A") << "the drive in the dialog";
    EXPECT_TRUE(after.is_null()) << after.dump();
    EXPECT_EQ(services->events().pointer_shape(), host::pointer_shapes::arrow);
}

TEST_F(formatting, a_hard_disk_is_never_formatted_whatever_its_icon) {
    bool ran = false;
    formatter([&](std::uint16_t) {
        ran = true;
        machine.end_program(0);
    });
    write_file("KEEP.TXT", 4);
    run([&] {
        app_entry* disk = app(app_flags::desktop, item_kinds::disk, "Hard disk");
        disk->icon = 1;  // the diskette's picture, as Install icon can give it
        std::int16_t object = disk_icon(disk, 'C');
        EXPECT_EQ(format_disk(object), 0);  // no alert: the script has no answer for one
        // Nor for a drive that is not there, or a window current.
        disk->drive = 'B';
        icon_of_object()[object].letter = 'B';
        EXPECT_EQ(format_disk(object), 0);
        disk_icon(disk, 'A');
        current_window() = 3;
        EXPECT_EQ(format_disk(object), 0);
    });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(launches().empty());
    EXPECT_TRUE(std::filesystem::exists(root / "KEEP.TXT"));
}

}  // namespace
