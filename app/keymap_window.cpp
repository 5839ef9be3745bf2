// The keymap windows and their pictures. Each picture is drawn when its window opens, at
// 552 x 222 pixels, with the keys where the customisation window has them; the window shows
// it unscaled at its top left corner. Escape or the close box closes it.
#include "app/keymap_window.h"

#include "app/keyboard_window.h"
#include "emulator/key_map_editing.h"
#include "emulator/texts.h"
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

// A key width and a row in pixels; the keyboard is centred in the picture.
constexpr int keyPitch = 41, rowPitch = 41, keyGap = 4;

const QColor caseColour(52, 50, 56), keyColour(226, 222, 210), keyEdge(120, 116, 108),
    legendColour(24, 24, 28), shiftColour(176, 36, 30);

void drawKey(QPainter& painter, const QRect& key, const QString& legend, const QString& shiftSign) {
    painter.setPen(keyEdge);
    painter.setBrush(keyColour);
    painter.drawRect(key.adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    if (!shiftSign.isEmpty()) {
        // The second sign at the top left, the key's own sign at the bottom right.
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(shiftColour);
        painter.drawText(key.adjusted(5, 3, -4, -4), Qt::AlignLeft | Qt::AlignTop, shiftSign);
        font.setPixelSize(14);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(legendColour);
        painter.drawText(key.adjusted(4, 4, -6, -4), Qt::AlignRight | Qt::AlignBottom, legend);
    } else {
        font.setPixelSize(legend.size() > 1 ? 11 : 15);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(legendColour);
        painter.drawText(key, Qt::AlignCenter, legend);
    }
    font.setBold(false);
    painter.setFont(font);
}

class KeymapWindow : public QWidget {
  public:
    KeymapWindow(QWidget* owner, bool alice) : QWidget(owner, Qt::Window), picture(keyboardPicture(alice)) {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(alice ? QStringLiteral("aliceKeymap") : QStringLiteral("mc10Keymap"));
        setWindowTitle(
            QString::fromUtf8(uiText(alice ? textRow::aliceKeymapTitle : textRow::mc10KeymapTitle)));
        setFixedSize(picture.size());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, picture);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(event);
    }

  private:
    QImage picture;
};

QPointer<KeymapWindow> openWindows[2]; // [0] MC10, [1] Alice

} // namespace

QImage keyboardPicture(bool alice) {
    const int machineType = alice ? 1 : 0;
    QImage image(keymapPictureWidth, keymapPictureHeight, QImage::Format_RGB32);
    image.fill(caseColour);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font(QStringLiteral("DejaVu Sans"));
    painter.setFont(font);
    const int left = (keymapPictureWidth - static_cast<int>(keyboardLayoutWidth * keyPitch)) / 2;
    const int top = (keymapPictureHeight - static_cast<int>(keyboardLayoutRows * rowPitch)) / 2;
    for (const KeyPlace& key : keyboardLayout()) {
        const QRect place(left + static_cast<int>(key.x * keyPitch), top + static_cast<int>(key.y * rowPitch),
                          static_cast<int>(key.width * keyPitch) - keyGap, rowPitch - keyGap);
        drawKey(painter, place, QString::fromUtf8(keyLegend(key.code, machineType)).trimmed(),
                QString::fromUtf8(keyShiftSign(key.code, machineType)));
    }
    return image;
}

void openKeymapWindow(QWidget* owner, bool alice) {
    QPointer<KeymapWindow>& window = openWindows[alice ? 1 : 0];
    if (window) {
        window->activateWindow();
        return;
    }
    window = new KeymapWindow(owner, alice);
    window->show();
}

QWidget* keymapWindow(bool alice) {
    return openWindows[alice ? 1 : 0];
}
