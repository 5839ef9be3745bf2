// The About dialog: the version in a frame with the description and the web page, the
// usage statement in a second frame, and an OK button. Texts come from the text table in
// the current language; OK, Escape and the close box end it.
#include "app/about_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "emulator/texts.h"

namespace {

// Row 2 holds "%s" where the version goes; it is not used as a printf format, so a stray
// "%" in a translated text cannot do harm.
QString versionTitle() {
    std::string text = uiText(textRow::aboutVersion);
    const auto mark = text.find("%s");
    if (mark != std::string::npos) text.replace(mark, 2, versionString);
    return QString::fromStdString(text);
}

QLabel* centredLabel(const char* text, const char* name) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse); // the address can be copied
    return label;
}

} // namespace

void showAboutDialogOver(QWidget* owner) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QString::fromUtf8(uiText(textRow::aboutTitle)));
    // About 355 dialog units of the classic 8-point font.
    dialog.setMinimumWidth(530);

    auto* versionBox = new QGroupBox(versionTitle());
    versionBox->setObjectName(QStringLiteral("aboutVersion"));
    auto* versionLayout = new QVBoxLayout(versionBox);
    versionLayout->addWidget(centredLabel(uiText(textRow::aboutDescription), "aboutDescription"));
    versionLayout->addWidget(centredLabel(uiText(textRow::aboutWebPage), "aboutWebPage"));

    auto* licenceBox = new QGroupBox(QString::fromUtf8(uiText(textRow::aboutLicenceTitle)));
    licenceBox->setObjectName(QStringLiteral("aboutLicenceTitle"));
    auto* licenceLayout = new QVBoxLayout(licenceBox);
    auto* usage = new QLabel(QString::fromUtf8(uiText(textRow::aboutLicence)));
    usage->setObjectName(QStringLiteral("aboutLicence"));
    usage->setWordWrap(true);
    usage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    licenceLayout->addWidget(usage);

    auto* buttons = new QDialogButtonBox();
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("aboutOk"));
    ok->setDefault(true);
    buttons->setCenterButtons(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(versionBox);
    layout->addWidget(licenceBox, 1);
    layout->addWidget(buttons);

    // Modal with its own event loop: the emulation timer keeps running under it. Escape and
    // the close box reject the dialog, which ends it just as OK does.
    dialog.exec();
}
