#pragma once

#include "widgets/optionpage.h"

#include <memory>

namespace Feldspar {

// An option page whose widget is built by a uic form class.
template <typename Form>
class UiFileBasedOptionPage : public OptionPage
{
public:
    explicit UiFileBasedOptionPage(QWidget *parentWindow = nullptr)
        : OptionPage(parentWindow)
    {}
    ~UiFileBasedOptionPage() override = default;

    bool apply() override = 0;
    void reset() override = 0;

protected:
    QWidget *createWidget() override
    {
        auto *widget = new QWidget;
        if (!m_ui) {
            m_ui = std::make_unique<Form>();
        }
        m_ui->setupUi(widget);
        return widget;
    }

    Form *ui() { return m_ui.get(); }

private:
    std::unique_ptr<Form> m_ui;
};

} // namespace Feldspar
