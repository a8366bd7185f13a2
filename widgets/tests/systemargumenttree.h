#pragma once

#include "support/argument.h"
#include "support/argumentparser.h"
#include "support/helpargument.h"
#include "widgets/arguments/qtguiarguments.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace Testing {

// The command-line tree that casketkeeper's main builds, for tests that parse on it.
struct SystemArgumentTree
{
    SystemArgumentTree()
    {
        file.valueNames = {"path"};
        file.requiredValueCount = 1;
        file.flags |= Basalt::ArgumentFlag::Combinable | Basalt::ArgumentFlag::Positional;
        qtGuiArguments.qtWidgetsGuiArg().addChildArgument(&file);
        qtGuiArguments.qtQuickGuiArg().addChildArgument(&file);
        interactiveCli.flags |= Basalt::ArgumentFlag::Operation;
        interactiveCli.setChildArguments({&file});
        parser.setTopLevelArguments(
            {&qtGuiArguments.qtWidgetsGuiArg(), &qtGuiArguments.qtQuickGuiArg(), &interactiveCli, &help});
    }

    // Parses the words after the executable; the words stay alive as long as the tree.
    void parse(const std::vector<std::string> &words,
               Basalt::ParseBehaviour behaviour = Basalt::ParseBehaviour::ValidateConstraints)
    {
        m_storage = words;
        m_storage.insert(m_storage.begin(), "casketkeeper");
        m_words.clear();
        for (const std::string &word : m_storage) {
            m_words.push_back(word.c_str());
        }
        parser.parse(static_cast<int>(m_words.size()), m_words.data(), behaviour);
    }

    Basalt::Argument &widgetsGui() { return qtGuiArguments.qtWidgetsGuiArg(); }
    Basalt::Argument &quickGui() { return qtGuiArguments.qtQuickGuiArg(); }
    // The child of the widgets GUI with this name (the options are shared with the quick GUI).
    Basalt::Argument &option(const std::string &name)
    {
        for (Basalt::Argument *child : quickGui().children) {
            if (child->name == name) {
                return *child;
            }
        }
        for (Basalt::Argument *child : widgetsGui().children) {
            if (child->name == name) {
                return *child;
            }
        }
        throw std::invalid_argument(name);
    }

    Basalt::QtGuiArguments qtGuiArguments;
    Basalt::ArgumentParser parser;
    Basalt::Argument file{"file", 'f', "specifies the file to be opened (or created when using --modify)"};
    Basalt::Argument interactiveCli{"interactive-cli", 'i', "starts the interactive command line interface"};
    Basalt::HelpArgument help{parser};

private:
    std::vector<std::string> m_storage;
    std::vector<const char *> m_words;
};

} // namespace Testing
