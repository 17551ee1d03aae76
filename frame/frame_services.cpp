#include "frame/frame.h"

#include "platform/text.h"
#include "platform/window_calls.h"

namespace {

namespace resource_types {
constexpr std::int16_t free_string = 5;
}

// Copies a text the services own into one of the shell's 256-byte buffers.
// A longer text is cut at the buffer's end rather than overrunning it.
void copy_resource_text(far_address source, char* buffer) {
    buffer[0] = 0;
    if (source == 0) return;
    int n = 0;
    while (n < text_buffer_size - 1) {
        std::uint8_t* c = far_pointer(host::far_of_linear(host::linear_of(source) + std::uint32_t(n)));
        if (!c || *c == 0) break;
        buffer[n++] = char(*c);
    }
    buffer[n] = 0;
}

}  // namespace

void show_busy(std::int16_t flag) { ws_pointer_shape(flag ? ws_pointer::busy : ws_pointer::arrow); }

char* free_string(std::int16_t index) {
    char* buffer = frame_data().string_buffer;
    copy_resource_text(ws_resource_item(resource_types::free_string, index), buffer);
    return buffer;
}

std::int16_t show_alert(std::int16_t default_button, std::int16_t alert_index, const std::uint16_t* arguments) {
    frame_storage& s = frame_data();
    far_address text = ws_resource_item(resource_types::free_string, alert_index);
    if (arguments) {
        copy_resource_text(text, s.alert_format);
        format_text(s.alert_output, s.alert_format, arguments);
        text = far_address_of(s.alert_output);
    }
    return ws_alert(default_button, text);
}
