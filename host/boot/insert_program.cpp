/*
 * Runs as a DOS program that puts the image named in its command tail into a diskette drive. The
 * entry reads the tail from the program's PSP, resolves it to a host file, picks a drive and maps
 * the image there, then ends itself through DOS. Each refusal is told in an alert and leaves the
 * later steps undone. The drive is chosen before anything is changed, and the desktop text is
 * touched only after the mapping succeeded.
 */
#include "host/boot/insert_program.h"

#include "host/boot/default_desktop.h"
#include "host/boot/run_loop.h"
#include "host/disk_system/fat/image_drive.h"

namespace host {

namespace {

// The drive an image goes in, and whether it is there yet.
struct diskette_slot {
    // Stays 0 when neither A: nor B: can take an image.
    char letter = 0;
    bool mapped = false;
};

diskette_slot slot_for_image(const disk_system& disks) {
    // An existing diskette drive wins over a free letter: with A: a diskette drive and B:
    // unmapped, the image goes in A: and no drive is added.
    for (char letter : {'B', 'A'})
        if (disks.mapped(letter) && disks.diskette(letter)) return {letter, true};
    for (char letter : {'B', 'A'})
        if (!disks.mapped(letter)) return {letter, false};
    return {};
}

std::string tail_of(std::uint16_t psp) {
    machine& m = current_machine();
    far_address at = make_far(psp, psp_layout::tail);
    // The tail begins with a length byte and its text follows. For " DISK.IMA" the byte is 9, and
    // trimming the leading space leaves "DISK.IMA"; a tail of spaces alone gives an empty name.
    std::string tail = m.memory.read_string(at + 1, m.memory.read8(at));
    std::size_t first = tail.find_first_not_of(' '), last = tail.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : tail.substr(first, last - first + 1);
}

// Gives the new drive its desktop icon in the desktop the shell reads
// when it starts again.
void add_desktop_icon(window_services& services, char letter, const std::filesystem::path& image) {
    shell_calls& shell = services.shell();
    std::string text = shell.shell_buffer_text();
    if (text.empty()) return;  // the shell reads its file, which has no such drive
    drive_setting d{letter, image, true, {}};
    shell.set_shell_buffer_text(with_drive_icons(text, {d}));
}

void insert(disk_system& disks, window_services& services, const std::string& name) {
    auto say = [&](int icon, const std::string& sentence) {
        services.alerts().show(1, alert_for(icon, sentence, "OK"));
    };
    std::string why;
    std::optional<std::filesystem::path> image = disks.host_file_of(name, why);
    if (!image) return say(3, name + " cannot be inserted: " + why + ".");
    if (!image_drive::diskette_sized(*image))
        return say(3, name + " cannot be inserted: it is not a diskette image (its size is no diskette's).");
    diskette_slot slot = slot_for_image(disks);
    std::string drive = std::string(1, slot.letter) + ":";
    if (!slot.letter) return say(3, name + " cannot be inserted: drives A: and B: are both hard disks.");
    if (slot.mapped && !disks.disk_image(slot.letter))
        return say(3, "Drive " + drive + " is a folder of the host, not a drive for images: " + name +
                          " cannot be inserted there.");
    if (slot.mapped) {
        std::string in = disks.folder(slot.letter).filename().string();
        // Only 1, the "Insert" button, goes on; any other answer leaves the drive as it was.
        if (services.alerts().show(
                2, alert_for(2, "Drive " + drive + " holds " + in + ". Take it out and insert " + name + " instead?",
                             "Insert|Cancel")) != 1)
            return;
    }
    if (!disks.map_drive({slot.letter, *image, true, {}})) {
        std::vector<std::string> notes = disks.mapping_notes(slot.letter);
        return say(3,
                   name + " cannot be inserted: " + (notes.empty() ? std::string("it cannot be read") : notes.front()));
    }
    // Only a drive that was not there before gets an icon, and only now that the image is really
    // in it.
    if (!slot.mapped) add_desktop_icon(services, slot.letter, *image);
}

}  // namespace

program_entry insert_program(disk_system& disks, window_services& services) {
    // The entry keeps references, so both objects must outlive every run of it.
    return [&disks, &services](std::uint16_t psp) {
        std::string name = tail_of(psp);
        if (!name.empty()) insert(disks, services, name);
        registers r;
        // DOS function 4Ch ends the program with AL as its exit code: 1 when no name was given,
        // else 0, even when the image was refused, since the user has been told by alert.
        r.ax = std::uint16_t(0x4C00 | (name.empty() ? 1 : 0));
        r.flags = 0;
        int86(0x21, r);
    };
}

}  // namespace host
