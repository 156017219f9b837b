/*
 * Builds a small modal information box: a style icon beside two caller-given text lines, above one
 * OK button that accepts it. forApplication builds those lines from the application's title,
 * version and build-date constants and returns a dialog the caller owns.
 */
#include "app/ui/AboutDialog.h"

#include "core/AppConstants.h"
#include "platform/ui/WindowWidth.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace razo {

AboutDialog::AboutDialog(const QString& versionLine, const QString& buildLine, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Tarvimax Razoziraz"));
    auto* icon = new QLabel(this);
    // The icon comes from the current style's standard set at 32 by 32 pixels, so no image
    // resource is needed.
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel(versionLine, this));
    texts->addWidget(new QLabel(buildLine, this));
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    // The text column takes stretch 1, so spare width goes to the lines while the top-aligned icon
    // keeps its size.
    row->addLayout(texts, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Its two short lines alone make a box whose caption the title bar cuts.
    setMinimumWidth(widthShowingCaption(windowTitle()));
}

std::unique_ptr<AboutDialog> AboutDialog::forApplication(QWidget* parent)
{
    return std::make_unique<AboutDialog>(QString::fromLatin1(razo::kAppTitle) + QStringLiteral(". Ver. ") +
                                             QString::fromLatin1(razo::kAppVersion),
                                         QStringLiteral("Build: ") + QString::fromLatin1(razo::kAppBuildDate), parent);
}

} // namespace razo
