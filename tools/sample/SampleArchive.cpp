// The portrait archive writer and the faces of the sample game.
#include "tools/sample/SampleArchive.h"

#include <algorithm>
#include <stdexcept>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include "core/common/FileIo.h"

namespace veltrane::sample {

namespace {

// Stores v low byte first whatever the host's byte order, so 15384 (0x3C18) becomes 18 3C 00 00.
// The caller guarantees four writable bytes at p.
void putU32(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// Runs before an entry is indexed, because the cast to size_t would turn a negative number into a
// huge index.
void checkNumber(int n)
{
    if (n < 0 || n >= kPortraitNumbers) {
        throw std::out_of_range("portrait number outside 0..2199");
    }
}

// A 3 x 5 digit font, one row per byte, bit 2 the leftmost column; our own so the numbers look
// the same whatever fonts the machine has.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigits{{
    {7, 5, 5, 5, 7}, // 0
    {2, 6, 2, 2, 7}, // 1
    {7, 1, 7, 4, 7}, // 2
    {7, 1, 7, 1, 7}, // 3
    {5, 5, 7, 1, 1}, // 4
    {7, 4, 7, 1, 7}, // 5
    {7, 4, 7, 5, 7}, // 6
    {7, 1, 1, 1, 1}, // 7
    {7, 5, 7, 5, 7}, // 8
    {7, 5, 7, 1, 7}, // 9
}};

// Paints n centred across the picture with its top edge at `top`. n must not be negative, since a
// minus sign has no digit value to index kDigits with.
void drawNumber(QPainter& p, int n, int top)
{
    constexpr int scale = 2;
    constexpr int advance = 4 * scale;
    const QString text = QString::number(n);
    // The last digit needs no gap after it, hence the subtraction: 2199 is 4 * 8 - 2 = 30 pixels
    // wide and starts at x = 17.
    int x = (kPortraitWidth - (advance * static_cast<int>(text.size()) - scale)) / 2;
    for (QChar c : text) {
        const auto& glyph = kDigits[static_cast<std::size_t>(c.digitValue())];
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Column 0 tests bit 2, so a row value of 6 fills the left and middle columns.
                if (glyph[static_cast<std::size_t>(row)] & (4 >> col)) {
                    p.fillRect(x + col * scale, top + row * scale, scale, scale, Qt::black);
                }
            }
        }
        x += advance;
    }
}

// The same features for the same number on every run.
std::uint32_t mix(std::uint32_t v)
{
    // Every step can be undone (the multipliers are odd and overflow wraps), so two different
    // inputs never give the same hash, though single features picked from it may still match.
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

} // namespace

StoredBlock encodePortrait(const QImage& picture)
{
    // Scaling without regard to the aspect ratio gives exactly the size the loops below index,
    // whatever shape the picture had.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888)
                           .scaled(kPortraitWidth, kPortraitHeight, Qt::IgnoreAspectRatio);
    StoredBlock block{};
    for (int y = 0; y < kPortraitHeight; ++y) {
        const uchar* line = rgb.constScanLine(y);
        std::uint8_t* row = block.data() + kBlockRowSize * static_cast<unsigned>(y);
        for (int x = 0; x < kPortraitWidth; ++x) {
            // The remainder wraps the last columns round to the front of the same row: column 56
            // lands in slot 0 and column 0 in slot 8, at byte 24.
            std::uint8_t* bgr = row + 3 * ((x + kStoredColumnShift) % kPortraitWidth);
            bgr[0] = line[3 * x + 2];
            bgr[1] = line[3 * x + 1];
            bgr[2] = line[3 * x];
        }
    }
    return block;
}

ArchiveBuilder::ArchiveBuilder(std::uint32_t seed) : random_(seed)
{
    // The head takes the first values of the generator, so the same seed followed by the same
    // calls in the same order yields the same bytes.
    head_ = filler(static_cast<int>(kIndexOffset));
}

// Takes one generator value per byte, so each call shifts the filler of all later ones.
QByteArray ArchiveBuilder::filler(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& b : bytes) {
        b = static_cast<char>(random_() & 0xFF);
    }
    return bytes;
}

std::uint32_t ArchiveBuilder::appendBlock(std::span<const std::uint8_t, kBlockSize> block,
                                          int fillerAfter)
{
    // Must be computed before the appends, while blocks_ still ends where the new block begins.
    // The head and the index have fixed sizes, so the offset stays right however many entries or
    // blocks follow.
    const auto offset =
        static_cast<std::uint32_t>(kIndexOffset + kIndexEntrySize * kPortraitNumbers +
                                   static_cast<std::uint32_t>(blocks_.size()));
    blocks_.append(reinterpret_cast<const char*>(block.data()), kBlockSize);
    blocks_.append(filler(fillerAfter));
    return offset;
}

std::uint32_t ArchiveBuilder::appendBlock(const QImage& picture, int fillerAfter)
{
    return appendBlock(encodePortrait(picture), fillerAfter);
}

// Replaces all four fields and checks only the number, not whether length and offsets agree. That
// lets a caller store entries setPicture refuses, such as a dataLength of 0 beside real offsets.
void ArchiveBuilder::setEntry(int n, const IndexEntry& entry)
{
    checkNumber(n);
    entries_[static_cast<std::size_t>(n)] = entry;
}

// The reference looks into the builder, so a later setEntry for the same number changes what it
// shows; copy the entry to edit it.
const IndexEntry& ArchiveBuilder::entry(int n) const
{
    checkNumber(n);
    return entries_[static_cast<std::size_t>(n)];
}

void ArchiveBuilder::setPicture(int n, std::uint32_t offset, BlockForm form,
                                std::optional<std::uint32_t> dataLength, std::uint32_t otherOffset)
{
    // Working on a copy keeps `fourth` as it was and leaves the stored entry untouched when a
    // length is refused below.
    IndexEntry e = entry(n);
    if (form == BlockForm::Primary) {
        e.dataLength = dataLength.value_or(kPrimaryDataLength);
        if (e.dataLength < kPrimaryDataLength) {
            throw std::invalid_argument("a primary block needs dataLength 15384 or more");
        }
        e.primaryOffset = offset;
        e.secondaryOffset = otherOffset;
    } else {
        e.dataLength = dataLength.value_or(kBlockSize);
        if (e.dataLength == 0 || e.dataLength >= kPrimaryDataLength) {
            throw std::invalid_argument("a secondary block needs dataLength 1..15383");
        }
        e.secondaryOffset = offset;
        e.primaryOffset = otherOffset;
    }
    setEntry(n, e);
}

// Joins head, index and blocks in the order appendBlock assumed for its offsets; changing it would
// make every stored offset wrong. Numbers never set are written as zeros.
QByteArray ArchiveBuilder::bytes() const
{
    QByteArray index(static_cast<qsizetype>(kIndexEntrySize * kPortraitNumbers), '\0');
    char* p = index.data();
    for (const IndexEntry& e : entries_) {
        putU32(p, e.primaryOffset);
        putU32(p + 4, e.dataLength);
        putU32(p + 8, e.secondaryOffset);
        putU32(p + 12, e.fourth);
        p += kIndexEntrySize;
    }
    return head_ + index + blocks_;
}

void ArchiveBuilder::writeTo(const QString& path) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeWhole(path, bytes());
}

QImage drawSampleFace(int n)
{
    // mix turns 0 into 0, so without the added constant face 0 would get the first choice of every
    // feature.
    const std::uint32_t h = mix(static_cast<std::uint32_t>(n) + 0x9e3779b9U);
    auto pick = [h](int shift, int count) { return static_cast<int>((h >> shift) % count); };

    static const std::array skins{QColor(247, 214, 181), QColor(233, 190, 150),
                                  QColor(205, 155, 110), QColor(160, 112, 75)};
    static const std::array hairs{QColor(25, 20, 20),    QColor(80, 50, 30),    QColor(140, 90, 40),
                                  QColor(120, 120, 125), QColor(210, 200, 190), QColor(60, 30, 70)};

    QImage image(kPortraitWidth, kPortraitHeight, QImage::Format_RGB888);
    // 47 shares no factor with 360, so 360 consecutive numbers get 360 different hues; number 8
    // gives 376 % 360 = 16.
    image.fill(QColor::fromHsv(static_cast<int>((n * 47) % 360), 90, 200));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // A frame in the background's dark shade shows at once when columns land in the wrong place.
    p.setPen(QPen(QColor::fromHsv(static_cast<int>((n * 47) % 360), 160, 90), 2));
    p.drawRect(QRectF(1, 1, kPortraitWidth - 2, kPortraitHeight - 2));

    const QColor skin = skins[static_cast<std::size_t>(pick(0, 4))];
    const QColor hair = hairs[static_cast<std::size_t>(pick(2, 6))];
    const double faceWidth = 30 + pick(5, 8);
    const double faceHeight = 36 + pick(8, 8);
    // The face is 30..37 wide and 36..43 high, centred across, with its chin at y = 48..55. The
    // other features are placed from this rectangle.
    const QRectF faceRect((kPortraitWidth - faceWidth) / 2, 12, faceWidth, faceHeight);

    p.setPen(Qt::NoPen);
    p.setBrush(skin.darker(115));
    p.drawRect(QRectF(26, faceRect.bottom() - 4, 12, 10)); // neck
    p.setBrush(QColor::fromHsv(static_cast<int>((n * 131) % 360), 150, 120));
    p.drawRoundedRect(QRectF(10, faceRect.bottom() + 3, 44, 30), 10, 10); // shoulders

    // Hair goes on before the face, whose oval then covers all but the rim. Chord and arc angles
    // count sixteenths of a degree, anticlockwise from three o'clock.
    p.setBrush(hair);
    switch (pick(11, 4)) {
    case 0: // topknot
        p.drawEllipse(QPointF(32, 9), 6, 5);
        p.drawChord(faceRect.adjusted(-2, -4, 2, 0), 0, 180 * 16);
        break;
    case 1: // long hair
        p.drawRoundedRect(faceRect.adjusted(-5, -5, 5, 10), 12, 12);
        break;
    case 2: // cap
        p.drawRect(QRectF(faceRect.left() - 2, faceRect.top() - 6, faceRect.width() + 4, 12));
        break;
    default: // short hair
        p.drawChord(faceRect.adjusted(-2, -3, 2, 0), 10 * 16, 160 * 16);
        break;
    }

    p.setBrush(skin);
    // Lowering only the top edge by 4 leaves a hairline showing and keeps the chin in place.
    p.drawEllipse(faceRect.adjusted(0, 4, 0, 0));

    const double eyeY = faceRect.top() + faceHeight * 0.45;
    const double eyeGap = 6 + pick(14, 4);
    p.setBrush(Qt::black);
    if (pick(16, 2) == 0) {
        p.drawEllipse(QPointF(32 - eyeGap, eyeY), 2, 2);
        p.drawEllipse(QPointF(32 + eyeGap, eyeY), 2, 2);
    } else {
        p.drawRect(QRectF(32 - eyeGap - 3, eyeY - 1, 6, 2));
        p.drawRect(QRectF(32 + eyeGap - 3, eyeY - 1, 6, 2));
    }

    const double mouthY = faceRect.top() + faceHeight * 0.78;
    p.setPen(QPen(QColor(150, 40, 40), 1.5));
    p.setBrush(Qt::NoBrush);
    switch (pick(17, 3)) {
    case 0:
        p.drawArc(QRectF(26, mouthY - 4, 12, 6), 200 * 16, 140 * 16); // smile
        break;
    case 1:
        p.drawLine(QPointF(27, mouthY), QPointF(37, mouthY));
        break;
    default:
        p.drawArc(QRectF(27, mouthY, 10, 5), 20 * 16, 140 * 16); // frown
        break;
    }
    // About one face in three. The beard starts 2 below the mouth line, so it leaves the mouth
    // visible although it is painted later.
    if (pick(19, 3) == 0) { // beard
        p.setPen(Qt::NoPen);
        p.setBrush(hair);
        QPainterPath beard;
        beard.moveTo(faceRect.left() + 6, mouthY + 2);
        beard.quadTo(32, faceRect.bottom() + 14, faceRect.right() - 6, mouthY + 2);
        beard.lineTo(32, mouthY + 4);
        beard.closeSubpath();
        p.drawPath(beard);
    }

    // The number on a white band at the foot.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Painted last to cover the shoulders. The band fills rows 65..77 inside the frame, and the
    // ten-pixel digits take rows 67..76.
    p.drawRect(QRect(3, 65, kPortraitWidth - 6, 13));
    drawNumber(p, n, 67);
    // The painter has to let go of the image before it is returned.
    p.end();
    return image;
}

ArchiveBuilder buildSampleArchive()
{
    // Both seeds are fixed, so filler, lengths and fourth fields repeat on every run. The
    // archive's own generator makes the filler bytes, the local one the other values.
    ArchiveBuilder archive(20260101);
    std::mt19937 random(11);
    std::uint32_t previous = 0; // the last block; wrong-field readers land on a neighbour's face

    auto add = [&](int n) {
        const std::uint32_t offset =
            archive.appendBlock(drawSampleFace(n), static_cast<int>(random() % 48));
        std::optional<std::uint32_t> length;
        // Even numbers use the primary field and odd ones the secondary, so the lengths chosen
        // below must stay on the matching side of 15384.
        BlockForm form = n % 2 == 0 ? BlockForm::Primary : BlockForm::Secondary;
        // The edges of the choice between the two fields, then spread values.
        if (n == 0) {
            length = kPrimaryDataLength;
        } else if (n == 1) {
            length = kPrimaryDataLength - 1;
        } else if (n == 3) {
            length = 1;
        } else if (form == BlockForm::Primary) {
            // Gives 15384..35383 here and 1..15383 in the other branch. Only the index entry
            // varies; the appended block keeps its full size.
            length = kPrimaryDataLength + random() % 20000;
        } else {
            length = 1 + random() % (kPrimaryDataLength - 1);
        }
        archive.setPicture(n, offset, form, length, previous);
        // setPicture does not touch `fourth`, so it is filled in afterwards through a copy that
        // keeps the other three fields.
        IndexEntry e = archive.entry(n);
        e.fourth = random();
        archive.setEntry(n, e);
        // Moves on only after setPicture has used the old value: number 8 gets the block of 6 as
        // its other offset, because 7 is skipped.
        previous = offset;
    };

    for (int n = 0; n <= kSampleLastRun; ++n) {
        if (std::find(kSampleMissing.begin(), kSampleMissing.end(), n) == kSampleMissing.end()) {
            add(n);
        }
    }
    // The highest valid number, so the last index entry is in use while 815..2198 stay empty.
    add(kSampleLoneNumber);
    // Entries without a picture may still carry offsets; only dataLength says there is none.
    for (int n : kSampleMissing) {
        // setPicture would reject a length of 0, hence setEntry. By now `previous` is the block of
        // 2199, so both offsets lead to a real face that must not be shown for these numbers.
        archive.setEntry(n,
                         IndexEntry{previous, 0, previous, static_cast<std::uint32_t>(random())});
    }
    return archive;
}

} // namespace veltrane::sample
