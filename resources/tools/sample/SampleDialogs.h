#pragma once

#include "platform/ui/DialogSeam.h"


// The dialog seam of the sample company's build: nobody is there to answer,
// so the program's messages and questions meet the answers an accountant
// entering the sample company would give. A question or message it does
// not know fails the build with its text (AppError): the program's rules
// changed and the sample company must follow them. The texts arrive
// translated; each known one is matched in the interface's language.
class SampleDialogs : public DialogSeam {
public:
    DialogReply ask(const DialogRequest& request) override;
};
