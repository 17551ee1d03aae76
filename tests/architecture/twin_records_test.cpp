// The object records are declared twice on purpose: in the window services'
// layout (host/window_services/object_layout.h) and in the shell's
// (platform/object_records.h), so neither side includes the other's view of
// memory. Both must describe the same bytes: every field at the same offset
// with the same size, and the type and state numbers the same.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "host/window_services/object_layout.h"
#include "platform/object_records.h"

namespace {

namespace hosts = host::objects;

// One field as both declarations see it. The name is carried along so that a failed comparison in
// the loop says which field differs.
struct twin_field {
    std::string name;
    std::size_t host_offset, shell_offset;
    std::size_t host_size, shell_size;
};

// The same two tokens are looked up in both namespaces, so a field missing or renamed on either
// side stops the build instead of failing a test. The leading :: picks the shell's global record,
// and the strings join into a name such as "tree_object.next".
#define TWIN(record, field)                                                                                          \
    twin_field {                                                                                                     \
#record "." #field, offsetof(hosts::record, field), offsetof(::record, field), sizeof(hosts::record::field), \
            sizeof(::record::field)                                                                                  \
    }

TEST(twin_records, every_field_lies_at_the_same_offset_with_the_same_size) {
    // This list is kept by hand: a field added to a record is compared only once it has its own
    // line here.
    const twin_field fields[] = {
        TWIN(tree_object, next),
        TWIN(tree_object, first_child),
        TWIN(tree_object, last_child),
        TWIN(tree_object, type),
        TWIN(tree_object, flags),
        TWIN(tree_object, state),
        TWIN(tree_object, spec),
        TWIN(tree_object, x),
        TWIN(tree_object, y),
        TWIN(tree_object, w),
        TWIN(tree_object, h),
        TWIN(icon_descriptor, mask),
        TWIN(icon_descriptor, image),
        TWIN(icon_descriptor, label),
        TWIN(icon_descriptor, letter),
        TWIN(icon_descriptor, letter_x),
        TWIN(icon_descriptor, letter_y),
        TWIN(icon_descriptor, icon_x),
        TWIN(icon_descriptor, icon_y),
        TWIN(icon_descriptor, icon_w),
        TWIN(icon_descriptor, icon_h),
        TWIN(icon_descriptor, label_x),
        TWIN(icon_descriptor, label_y),
        TWIN(icon_descriptor, label_w),
        TWIN(icon_descriptor, label_h),
        TWIN(line_block, draw),
        TWIN(line_block, parameter),
    };
    for (const twin_field& f : fields) {
        // Offset and size are both needed: a 2-byte and a 4-byte field can start at the same
        // offset, and padding can hide the difference from the fields after them.
        EXPECT_EQ(f.host_offset, f.shell_offset) << f.name;
        EXPECT_EQ(f.host_size, f.shell_size) << f.name;
    }
    // Whole sizes catch an unlisted field or padding at the end of one record. In an array, 2
    // extra bytes per record would put record 10 off by 20 bytes.
    EXPECT_EQ(sizeof(hosts::tree_object), sizeof(::tree_object));
    EXPECT_EQ(sizeof(hosts::icon_descriptor), sizeof(::icon_descriptor));
    EXPECT_EQ(sizeof(hosts::line_block), sizeof(::line_block));
}

TEST(twin_records, the_types_and_states_the_shell_uses_are_the_services_numbers) {
    EXPECT_EQ(object_types::box, hosts::type_box);
    // The two sides name this type differently; only the number has to agree.
    EXPECT_EQ(object_types::text_line, hosts::type_program);
    EXPECT_EQ(object_types::root, hosts::type_root);
    EXPECT_EQ(object_types::icon, hosts::type_icon);
    EXPECT_EQ(object_states::selected, hosts::state_selected);
    EXPECT_EQ(object_states::disabled, hosts::state_disabled);
    EXPECT_EQ(object_states::window_item, hosts::state_window_item);
}

}  // namespace
