// Writes custom-officer files (MakeData.s11): the 90-byte header and 150 records. Used for the
// sample game folder and for test fixtures.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/officerfile/OfficerRecord.h"

namespace veltrane {
class CodeTables;
}

namespace veltrane::sample {

class OfficerFileBuilder
{
public:
    // Header and preserved ranges get unrelated bytes from `seed`; every record starts unnamed
    // with plain values, officer references set to none and no skill.
    explicit OfficerFileBuilder(std::uint32_t seed = 1);

    // Slot 1..150.
    OfficerRecord record(int slot);
    // Stores bytes already in the game's code, zero-padded to the field's size (longer: cut).
    void setText(int slot, const Field& field, const QByteArray& gameBytes);

    // The whole file, 113,640 bytes.
    QByteArray bytes() const;
    // Creates or replaces the file (and its folder); throws IoError.
    void writeTo(const QString& path) const;

private:
    std::vector<std::uint8_t> data_;
};

// Text in the game's code through our tables. Throws std::runtime_error when the text does not
// come back unchanged through jisToGbk, so a sample never holds a name the editor garbles.
QByteArray toGameText(const CodeTables& tables, const QString& text);

// The sample game's officers: a dozen named ones with abilities, portraits and relations
// (slots 1..6, 8..12 and 150; slot 7 stays unnamed), the rest unnamed. Throws as toGameText.
OfficerFileBuilder buildSampleOfficerFile(const CodeTables& tables);

} // namespace veltrane::sample
