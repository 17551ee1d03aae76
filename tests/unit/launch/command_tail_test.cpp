// The command tails and programs handed to run next, from run_program's
// rules up through open_file, the parameters dialog and the interpreter.
#include "tests/unit/launch/launch_fixture.h"
#include "windows/windows_storage.h"

namespace {

using launching = launch_fixture;

// Drives run_program, open_file, open_item, open_disk and interpreter_command inside the fixture's
// run, and checks the launch requests they record or the alerts they show. Program name and
// command tail pass between these functions in shared buffers, which a test fills first when it
// calls run_program directly. The tail buffer holds a length byte, the text and a carriage return,
// so its text starts one byte in. Input for a dialog or an alert has to be given before the call
// that opens it.
char* tail_text() { return reinterpret_cast<char*>(command_tail()) + 1; }

TEST_F(launching, run_program_completes_the_tail) {
    // With the length byte in front and the carriage return behind, 126 characters make up the 128
    // bytes of a DOS command tail. A blank in front therefore leaves room for 125 of them.
    const std::string full(126, 'x');
    struct row {
        std::int16_t graphics;
        std::string text;
        std::string tail;
    } rows[] = {
        {0, "X Y", " X Y"},                                           // a blank in front of a DOS program's parameters
        {2, "A.DOC", "A.DOC"},                                        // none for a graphics program
        {1, "A,B", "A,B"},     {0, "", ""},                           // an empty tail never gets the blank
        {2, "", ""},           {0, full, " " + full.substr(0, 125)},  // the blank still fits: the last character goes
        {2, full, full},
    };
    run([&] {
        for (auto& r : rows) {
            // Both buffers are filled again for each row, because run_program completes the tail
            // in place and the next row would otherwise start from the result of the last.
            copy_text("GO.EXE", program_name());
            copy_text(r.text.c_str(), tail_text());
            EXPECT_EQ(run_program(r.graphics, 1, -1, -1), 1);
            // In a lambda this leaves only the lambda, which is enough to keep back() off an empty
            // list.
            ASSERT_FALSE(launches().empty());
            const host::launch_request& l = launches().back();
            EXPECT_EQ(l.program, "GO.EXE");
            EXPECT_EQ(l.tail, r.tail) << r.text;
            EXPECT_EQ(l.tail_length, int(r.tail.size()));
            EXPECT_EQ(l.graphics, r.graphics);
            EXPECT_EQ(command_tail()[0], r.tail.size());
            EXPECT_EQ(command_tail()[1 + r.tail.size()], 0x0D);  // the carriage return ends it
        }
    });
}

TEST_F(launching, open_file_chooses_program_tail_flags_and_mode) {
    // For a program the file itself is run; for a document the program comes from app_name and the
    // file becomes the tail. Flags 0x03 give graphics 2, and 0x10 gives mode 2 where the other
    // rows give 1. RUN.BAT loses its type and becomes "/C RUN ", and run_program's blank goes in
    // front as for other DOS programs.
    struct row {
        const char* what;
        std::uint16_t flags;
        const char* app_name;
        std::int16_t is_program;
        const char* file;
        const char* program;
        const char* tail;
        int graphics, mode;
    } rows[] = {
        {"a program", 0x00, "*.COM,*.EXE", 1, "GO.EXE", "GO.EXE", "", 0, 1},
        {"a lower-case type", 0x10, "*.COM,*.EXE", 1, "GO.EXE", "GO.EXE", "", 0, 2},
        {"a graphics program", 0x03, "*.APP", 1, "PAINT.APP", "PAINT.APP", "", 2, 1},
        {"a document of a graphics application", 0x03, "PAINT.APP", 0, "A.DOC", "PAINT.APP", "A.DOC", 2, 1},
        {"a document of a DOS application", 0x00, "EDIT.EXE", 0, "A.TXT", "EDIT.EXE", " A.TXT", 0, 1},
        // Programs of free string 10 go through the interpreter with "/C BASE ".
        {"a batch file", 0x00, "*.BAT", 1, "RUN.BAT", "C:\\COMMAND.COM", " /C RUN ", 0, 1},
        {"a document of a batch file", 0x00, "VIEW.BAT", 0, "A.TXT", "C:\\COMMAND.COM", " /C VIEW A.TXT", 0, 1},
    };
    run([&] {
        for (auto& r : rows) {
            SCOPED_TRACE(r.what);
            app_entry* a = app(r.flags, 0, r.app_name, "*.DOC,*.TXT");
            // Launches pile up over the rows, so each row is held against the count before it.
            std::size_t before = launches().size();
            EXPECT_EQ(open_file(a, r.is_program, 6, 'C', "DOCS", r.file), 1);
            ASSERT_EQ(launches().size(), before + 1);
            const host::launch_request& l = launches().back();
            EXPECT_EQ(l.program, r.program);
            EXPECT_EQ(l.tail, r.tail);
            EXPECT_EQ(l.graphics, r.graphics);
            EXPECT_EQ(l.mode, r.mode);
            app_entry_remove(a);
        }
        // The file's folder became the current one.
        host::registers where;
        where.ax = 0x4700;
        where.dx = 3;
        // DOS function 47h writes the current folder of drive 3, C:, at DS:SI, without drive
        // letter or leading backslash. The answer has to land in the machine's memory, so the tail
        // buffer is borrowed once the rows are done with it.
        host::far_address b = far_address_of(tail_text());
        where.ds = host::far_segment(b);
        where.si = host::far_offset(b);
        host::int86(0x21, where);
        EXPECT_STREQ(tail_text(), "DOCS");
    });
}

TEST_F(launching, no_interpreter_means_nothing_runs) {
    // This replaces the whole environment, so there is no COMSPEC to name an interpreter.
    machine.environment = {{"PATH", "C:\\"}};
    run([&] {
        app_entry* batch = app(0, 0, "*.BAT");
        copy_text("KEPT.EXE", program_name());
        EXPECT_EQ(open_file(batch, 1, 6, 'C', "", "RUN.BAT"), 0);
        // Asked directly, it reports the same failure that open_file passed on above.
        EXPECT_EQ(interpreter_command("", "", 0), 0);
        EXPECT_TRUE(launches().empty());
    });
}

TEST_F(launching, a_document_without_its_program_shows_alert_17) {
    dump_then_enter();
    run([&] {
        app_entry* docs = app(0, 0, "*.COM,*.EXE", "*.TXT");  // a pattern, not one program
        EXPECT_EQ(open_file(docs, 0, 6, 'C', "", "A.TXT"), 0);
    });
    EXPECT_TRUE(launches().empty());
    std::string alert = shown();
    EXPECT_NE(alert.find("\"alert\""), std::string::npos);
    EXPECT_NE(alert.find("This document has no application."), std::string::npos);
}

TEST_F(launching, opening_the_trash_shows_alert_19_and_starts_nothing) {
    dump_then_enter();
    run([&] {
        app_entry* trash = app(app_flags::desktop, item_kinds::trash, "TRASH");
        // The object number is what ties an entry to the item being opened: 9 finds the trash, 10
        // finds no entry.
        trash->object = 9;
        EXPECT_EQ(open_item(9), 0);
        EXPECT_EQ(open_item(10), 0);  // an object with no entry: nothing at all
    });
    EXPECT_TRUE(launches().empty());
    EXPECT_NE(shown().find("The trash cannot be opened."), std::string::npos);
}

TEST_F(launching, a_disk_with_no_window_free_shows_alert_18) {
    dump_then_enter();
    run([&] {
        icon_of_object()[8].letter = 'C';
        // Only the count is raised and no window is really opened; the refusal must leave it at
        // the limit.
        open_window_count() = desk_window_count;  // all four in use
        EXPECT_EQ(open_disk(8), 0);
        EXPECT_EQ(open_window_count(), desk_window_count);
    });
    EXPECT_NE(shown().find("All four windows are open."), std::string::npos);
}

TEST_F(launching, a_folder_too_deep_for_a_window_path_is_not_opened) {
    dump_then_enter();
    run([&] {
        // 48 characters; with \LONGNAME.DIR 61, one more than C:\...\*.* leaves room for.
        const char* deep = "AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFF";
        app(0, item_kinds::folder, "*.*");
        folder_list* list = folder_list_get('C', deep, "*", "*", 0x10);
        dir_entry* e = dir_entry_take();
        *e = {};
        // 0x10 is the DOS directory attribute, which makes the entry a folder and not a file.
        e->attributes = 0x10;
        copy_text("LONGNAME.DIR", e->name);
        e->object = 7;
        list->entries = e;
        list->count = 1;
        desk_window& w = desk_windows()[0];
        w.handle = 5;
        w.folder = list;
        // The current window is named by its handle, so this has to match w.handle for object 7 to
        // be looked up in this list.
        current_window() = 5;
        EXPECT_EQ(open_item(7), 0);
        EXPECT_EQ(w.folder, list);  // the window still shows its folder
        EXPECT_EQ(std::string(list->path), std::string("C:\\") + deep + "\\*.*");
    });
    EXPECT_NE(shown().find("Folders cannot be nested any"), std::string::npos);
}

TEST_F(launching, the_parameters_dialog_gives_program_and_parameters) {
    user("type X Y\nkey Enter\n");
    run([&] {
        app_entry* asks = app(app_flags::ask_parameters, 0, "*.EXE");
        EXPECT_EQ(open_file(asks, 1, 6, 'C', "", "GO.EXE"), 1);
    });
    ASSERT_EQ(launches().size(), 1u);
    EXPECT_EQ(launches()[0].program, "GO.EXE");  // back from the field form
    EXPECT_EQ(launches()[0].tail, " X Y");
    // The length counts the blank put in front: " X Y" is four characters.
    EXPECT_EQ(launches()[0].tail_length, 4);
}

TEST_F(launching, parameters_of_a_batch_file_follow_its_name_after_the_interpreter) {
    user("type A B\nkey Enter\n");
    run([&] {
        app_entry* asks = app(app_flags::ask_parameters, 0, "*.BAT");
        EXPECT_EQ(open_file(asks, 1, 6, 'C', "", "RUN.BAT"), 1);
    });
    ASSERT_EQ(launches().size(), 1u);
    EXPECT_EQ(launches()[0].program, "C:\\COMMAND.COM");
    // The blank that ends "/C RUN " also parts the name from the parameters, so none is added
    // between them.
    EXPECT_EQ(launches()[0].tail, " /C RUN A B");
}

TEST_F(launching, cancel_in_the_parameters_dialog_runs_nothing) {
    run([&] {
        // Where Cancel will be once the dialog is centred.
        far_address tree = resource_trees()[launch_resources::parameters_tree];
        rect area;
        ws_dialog_center(tree, area);
        std::int16_t x = 0, y = 0;
        ws_object_offset(tree, launch_resources::parameters_cancel, x, y);
        // The offset is the button's corner; 8 across and 6 down puts the click inside it. The
        // script is given here, not before run, because it needs the position just worked out.
        user("type X\nclick " + std::to_string(x + 8) + " " + std::to_string(y + 6) + "\n");
        app_entry* asks = app(app_flags::ask_parameters, 0, "*.EXE");
        copy_text("OLD.EXE", program_name());
        EXPECT_EQ(open_file(asks, 1, 6, 'C', "", "GO.EXE"), 0);
    });
    EXPECT_TRUE(launches().empty());
}

TEST_F(launching, an_overlong_interpreter_name_is_cut_to_its_buffer) {
    // The name is 3 + 200 + 12 = 215 characters long.
    std::string name = "C:\\" + std::string(200, 'D') + "\\COMMAND.COM";
    machine.environment = {{"COMSPEC", name}};
    run([&] {
        // A marker in the length byte, so that the buffer does not start out looking like a
        // finished tail.
        command_tail()[0] = 0x55;
        EXPECT_EQ(interpreter_command("GO", "", 1), 1);
        // One place of the buffer is kept for the closing zero.
        EXPECT_EQ(text_length(program_name()), unsigned(program_name_size - 1));
        EXPECT_EQ(std::string(program_name()), name.substr(0, program_name_size - 1));
        // There is no blank in front here: run_program adds that later, and interpreter_command
        // only builds the text.
        EXPECT_STREQ(tail_text(), "/C GO ");  // the tail buffer next to it holds its own text
    });
}

}  // namespace
