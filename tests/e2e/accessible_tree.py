# SPDX-License-Identifier: GPL-3.0-or-later
"""The tree a screen reader walks over AT-SPI, as the end-to-end tests read
it: nodes by role, and the whole tree as lines for a failure's report."""


def listing(node, depth=0):
    """The tree as lines: role, name and, where there is one, the description."""
    if node is None:
        return []
    line = "  " * depth + f"{node.getRoleName()} {node.name!r}"
    if node.description:
        line += f" ({node.description!r})"
    lines = [line]
    for child in node:
        lines += listing(child, depth + 1)
    return lines


def find_all(node, role):
    if node is None:
        return []
    found = [node] if node.getRoleName() == role else []
    for child in node:
        found += find_all(child, role)
    return found


def program_on_bus(registry, pid):
    """The application node of the program with that process id, or None."""
    for app in registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # a program that has just ended
            pass
    return None
