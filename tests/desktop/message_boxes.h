// Answering the message boxes that the desktop program opens while a test drives it.
#pragma once
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <functional>

// Runs `act`; the first message box that opens meanwhile is read and answered with
// `button`. Returns its caption and text joined by "|", or empty when none opened.
inline QString answerNextBox(QMessageBox::StandardButton button, const std::function<void()>& act) {
    QString seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll.stop();
        seen = box->windowTitle() + "|" + box->text();
        box->button(button)->click();
    });
    poll.start(5);
    act();
    poll.stop();
    return seen;
}
