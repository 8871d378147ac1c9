#include "support/shell_confirmations.h"

ShellConfirmations::ShellConfirmations(int answer)
    : answer_(answer), watch_([this](HWND dialog) { return Offer(dialog); }) {}

std::vector<std::string> ShellConfirmations::Texts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
}

bool ShellConfirmations::Offer(HWND dialog) {
    if (GetDlgItem(dialog, answer_) == nullptr) {
        return false;  // not a confirmation (a progress window, say)
    }
    std::string text;
    for (const std::string& line : StaticTexts(dialog)) {
        text += (text.empty() ? "" : "\n") + line;
    }
    // Wine's confirmation draws its question itself.
    const std::string question = ConfirmationQuestion(dialog);
    if (!question.empty()) {
        text += (text.empty() ? "" : "\n") + question;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        texts_.push_back(text);
    }
    PressButton(dialog, answer_);
    return true;
}
