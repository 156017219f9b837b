#pragma once
// "Welcome": how the run starts — a new project, a project folder chosen by
// the user, or the project opened last.
#include <QDialog>

#include <functional>

class QCheckBox;
class QRadioButton;

namespace razo {

class WelcomeDialog : public QDialog {
    Q_OBJECT
public:
    enum Choice { CreateNew = 0, OpenExisting = 1, OpenRecent = 2 };

    // showAtStartupChanged runs at once whenever the check box is clicked,
    // whether the dialog later ends with OK or Cancel.
    WelcomeDialog(bool haveLastProject, bool showAtStartup, std::function<void(bool)> showAtStartupChanged,
                  QWidget* parent = nullptr);

    Choice choice() const { return m_choice; }
    QRadioButton* button(Choice which) const;
    QCheckBox* showAtStartupBox() const { return m_showAtStartup; }

    void accept() override;

private:
    Choice m_choice = OpenRecent;
    QRadioButton* m_buttons[3] = {};
    QCheckBox* m_showAtStartup = nullptr;
};

} // namespace razo
