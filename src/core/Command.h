#pragma once
// A named command with text parameters, addressed to a receiver by its handler name (empty:
// the default handler). Data files carry commands as XML:
//
//   <Click cmd="layout" param="Reaction" handler="" tag="t" id="i">
//       <Param value="more"/>
//   </Click>
//
// "cmd" is required (an empty value is an empty name); "param" is the first parameter, never
// split; every "Param" child with a "value" appends one more, in document order. Values are
// taken as they stand.
#include <string>
#include <vector>

class TiXmlElement;

class Command {
public:
    Command() = default;
    Command(const std::string& name, const std::vector<std::string>& params, const std::string& handler);
    Command(const std::string& name, const std::vector<std::string>& params, const std::string& handler,
            const std::string& tag);

    std::string id;       // "id" attribute; carried along, unused by the registry
    std::string name;
    std::vector<std::string> params;
    std::string handler;  // empty: the default handler
    std::string tag;      // "tag" attribute; carried along, unused by the registry
    bool completed = false;  // the game flow's mark that the command has run
};

// Appends the command of `element` to `out`; nothing when the element is null or has no "cmd".
void readCommand(const TiXmlElement* element, std::vector<Command>& out);
// readCommand for every child of `parent` whose tag is `tagName`, in document order.
void readCommands(const TiXmlElement* parent, const std::string& tagName, std::vector<Command>& out);
