#pragma once
// "About Tarvimax Razoziraz": title with version, and build date.
#include <QDialog>

#include <memory>

namespace razo {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(const QString& versionLine, const QString& buildLine, QWidget* parent = nullptr);

    // The box with this program's title, version and build date.
    static std::unique_ptr<AboutDialog> forApplication(QWidget* parent);
};

} // namespace razo
