# SPDX-License-Identifier: MIT
"""Deliberately simple models of what the package's tests hold against the
library's header and the package's stubs, so that neither is read by the
code under test.

The header's enumerations are written `typedef enum NAME { CRATEWISE_X = N,
... } NAME;`, comments left out; the stubs are read with ast."""

import ast
import re

from conftest import SOURCE_DIR

HEADER = SOURCE_DIR / "include" / "cratewise" / "cratewise.h"


def header_enumerations(text):
    """{type: {member: number}} of every `typedef enum` in a C header's text."""
    code = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    found = {}
    for tag, body, name in re.findall(r"typedef\s+enum\s+(\w+)\s*\{([^}]*)\}\s*(\w+)\s*;", code):
        assert tag == name, (tag, name)
        members = {}
        for item in filter(None, (part.strip() for part in body.split(","))):
            member = re.fullmatch(r"(CRATEWISE_\w+)\s*=\s*(\d+)", item)
            assert member, "%s: %r is not written as CRATEWISE_NAME = N" % (name, item)
            members[member.group(1)] = int(member.group(2))
        found[name] = members
    return found


ENUMERATIONS = header_enumerations(HEADER.read_text(encoding="utf-8"))


def header_members(c_type, prefix):
    """{name without the prefix: number} of one enumeration of the header."""
    members = ENUMERATIONS[c_type]
    assert all(name.startswith(prefix) for name in members), (c_type, prefix)
    return {name[len(prefix):]: number for name, number in members.items()}


def literal_strings(annotation):
    """The str values of every Literal[...] in an annotation's tree."""
    found = set()
    for node in ast.walk(annotation):
        if (isinstance(node, ast.Subscript) and isinstance(node.value, ast.Name)
                and node.value.id == "Literal"):
            found |= {n.value for n in ast.walk(node.slice) if isinstance(n, ast.Constant)}
    return found


class Stubs:
    """What the stubs (__init__.pyi) declare: each class's enum members with
    their numbers, each alias's value and each function's parameters."""

    def __init__(self, text):
        self.members, self.aliases, self.functions = {}, {}, {}
        for node in ast.parse(text).body:
            if isinstance(node, ast.ClassDef):
                self.members[node.name] = {
                    target.id: item.value.value
                    for item in node.body if isinstance(item, ast.Assign)
                    and isinstance(item.value, ast.Constant)
                    for target in item.targets if isinstance(target, ast.Name)}
            elif isinstance(node, ast.Assign) and len(node.targets) == 1:
                self.aliases[node.targets[0].id] = node.value
            elif isinstance(node, ast.FunctionDef):
                arguments = node.args
                self.functions[node.name] = {
                    a.arg: a.annotation for a in arguments.args + arguments.kwonlyargs}
