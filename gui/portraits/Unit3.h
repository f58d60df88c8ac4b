// The portrait chooser: a borderless modal window with pages of 30 thumbnails from the portrait
// archive. The main window hands it the index, the archive path and the error guard, and opens it
// for its current portrait; a pick changes that portrait and closes the window.
#pragma once

#include <array>
#include <functional>
#include <map>

#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include "core/game/PortraitArchive.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veltrane {

class TForm3 : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kCellsPerPage = 30;
    static constexpr int kCellsPerRow = 10;
    // "新武将": where the game keeps the faces of created officers.
    static constexpr int kNewOfficerPage = 26;

    // Runs its argument and reports what it throws; the chooser stays open after an error.
    using Guard = std::function<void(const std::function<void()>&)>;

    // `index` is read at every opening and page change, so it may be filled after creation.
    // `archivePath` is asked anew for each page, because the game folder can change.
    TForm3(const PortraitIndex& index, std::function<QString()> archivePath, QPixmap placeholder,
           Guard guard, QWidget* parent = nullptr);

    // Runs a window modally until it closes: the main window's dialog seam.
    using RunModal = std::function<int(QDialog&)>;

    // Places the chooser 20 px right of and 100 px below the main window's top-left corner
    // (screen coordinates), shows the page holding currentPortrait and runs it modally through
    // `runModal`. Returns when it closes; a pick has then been written to currentPortrait.
    void open(QWidget* mainWindow, int& currentPortrait, const RunModal& runModal);

    // Portrait number -> the officers of the open file using it ("850 秦岚"). Their thumbnails
    // carry a mark in the top-right corner and a tooltip naming them.
    using PortraitUsers = std::map<int, QStringList>;
    void setPortraitUsers(PortraitUsers users) { users_ = std::move(users); }
    // The mark's colour, as drawn.
    static QColor userMarkColour();

    // The placeholder portrait, which the main window shows before any officer.
    const QPixmap& placeholder() const { return placeholder_; }

    int chooserPage() const { return chooserPage_; }
    int lastPage() const;

    // Event handlers, by their form names.
    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void AnyImageChange(QObject* sender);
    void refreshPage();

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QLabel* Image1 = nullptr;

    // Cell t (1..30) is cellImages[t - 1] with its number label cellLabels[t - 1]; each image
    // carries t in its "Tag" property.
    std::array<QLabel*, kCellsPerPage> cellImages{};
    std::array<QLabel*, kCellsPerPage> cellLabels{};
    // The frame drawn around the thumbnail that has the keyboard focus.
    QFrame* focusMark = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void showPage(int page);
    // Cell t shows the placeholder and an empty label, and a click on it picks nothing.
    void showEmptyCell(int t);
    // The keyboard on a focused thumbnail: arrows move, Enter or Space picks.
    bool thumbnailKey(QWidget* image, const QKeyEvent* key);
    void focusCell(int t);
    void markUsers(QLabel* image, int n);
    // A cell's number label shows `number` ("" for none), sized to it.
    void showNumber(QLabel* label, const QString& number);

    const PortraitIndex& index_;
    std::function<QString()> archivePath_;
    QPixmap placeholder_;
    Guard guard_;
    int chooserPage_ = 0;
    // The portrait number each cell shows, or kNoPosition: a click picks what its cell shows,
    // also after a refresh that stopped part-way.
    std::array<int, kCellsPerPage> cellPortraits_{};
    // Set while open() runs: where a pick goes.
    int* currentPortrait_ = nullptr;
    PortraitUsers users_;
    // The size of each number label's caption as measured the first time it was shown; the
    // labels share one font, whose change empties this.
    QHash<QString, QSize> numberSizes_;
};

} // namespace veltrane
