#pragma once
// A read-only drive whose contents are an archive or a disc image that
// libarchive reads (ZIP, LHA, 7z, tar, ISO 9660 and the rest of
// archive_reader's formats), recognised by content. Its tree is the
// archive's index: DOS names made as on host folders, the archive's sizes
// and times, the read-only attribute on everything. Every write gives
// error 19, as a write-protected disk does.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/disk_system/archive_source.h"
#include "host/disk_system/drive.h"

namespace host {

class archive_drive final : public drive {
public:
    // Null, with `why` saying so in a few words, when the file is no
    // archive that can be read.
    static std::unique_ptr<archive_drive> open(const std::filesystem::path& file, const archive_options& options,
                                               std::string& why);

    const archive_index& index() const { return source_->index(); }
    const archive_source& source() const { return *source_; }
    // The label the drive takes unless the setting gives one: an ISO
    // image's volume name, else the archive file's name, in DOS
    // characters, at most 11.
    std::string suggested_label() const;

    dos_result<std::vector<dos_entry>> list(const dos_path& folder) override;
    dos_result<dos_entry> entry(const dos_path& path) override;
    dos_result<std::optional<dos_entry>> entry_named(const dos_path& folder, const std::string& name) override;
    dos_result<std::unique_ptr<drive_file>> open(const dos_path& path, file_access access) override;
    dos_result<std::unique_ptr<drive_file>> create(const dos_path& path, std::uint8_t attributes) override;
    std::uint16_t make_folder(const dos_path& path) override;
    std::uint16_t remove_folder(const dos_path& path) override;
    std::uint16_t remove_file(const dos_path& path) override;
    std::uint16_t rename(const dos_path& from, const dos_path& to) override;
    std::uint16_t replace_file(const dos_path& replacement, const dos_path& replaced) override;
    std::uint16_t set_attributes(const dos_path& path, std::uint8_t attributes) override;
    dos_result<disk_geometry> space() override;
    std::string host_name(const dos_path& path) override;

private:
    explicit archive_drive(std::shared_ptr<archive_source> source) : source_(std::move(source)) {}
    dos_entry entry_of(std::uint32_t node, const std::string& name) const;

    std::shared_ptr<archive_source> source_;
    std::string volume_name_;
};

}  // namespace host
