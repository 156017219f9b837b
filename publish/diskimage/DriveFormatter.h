#pragma once
// Formats a virtual drive with the FAT formatter through its question and
// answer dialogue on pipes: answers its one-letter question (detectFormatAnswer),
// gives an empty volume label and waits for its exit code.
//
// Each prompt is awaited up to the pause the dialogue has always allowed for
// it (1 s for the question, 1 s for the label prompt) instead of sleeping the
// whole pause, and the exit is awaited up to 6.8 s; success is exit code 0.
#include "platform/MessageBox.h"

#include <QChar>
#include <QString>

namespace razo {

class DriveFormatter {
public:
    DriveFormatter(QString formatterPath, MessageBox& messageBox);

    bool format(QChar letter);

    static constexpr int kQuestionWaitMs = 1000;
    static constexpr int kLabelPromptWaitMs = 1000;
    // 500 ms after the label, then up to 6 pauses from 100 ms doubling.
    static constexpr int kExitWaitMs = 500 + 100 + 200 + 400 + 800 + 1600 + 3200;

private:
    QString m_formatter;
    MessageBox& m_messageBox;
};

} // namespace razo
