#ifndef TW_REGTOOL_AUTHORIZATION_H
#define TW_REGTOOL_AUTHORIZATION_H

// The rights under which the links of one confirmation are made.
class Authorization {
public:
    enum class Outcome {
        Granted,
        CannotCreate, // no authorization could be set up at all
        Refused,      // the rights were refused, or the user cancelled the request
    };

    virtual ~Authorization() = default;

    // Sets up an authorization and asks for the rights to make the links.
    virtual Outcome acquire() = 0;
    // Gives back what the last acquire() set up, whatever it answered.
    virtual void release() = 0;
};

// The tool never raises its rights on Linux: no polkit, no sudo prompt. It works with the
// rights of the user who runs it; someone who must write into another account's folders
// runs the tool as that account.
class LinuxAuthorization final : public Authorization {
public:
    Outcome acquire() override;
    void release() override;
};

#endif
