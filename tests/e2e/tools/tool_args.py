"""The command line of the e2e tools written in Python: operands, and options that take a value."""
import sys


def command_line(usage, operands, *options):
    """The tool's operands (exactly `operands` of them) and a dict of its options' values
    ("--name VALUE" anywhere on the line; None for an option not given). Exits with usage
    when the line is not that."""
    args = sys.argv[1:]
    values = {}
    for name in options:
        values[name] = None
        if name in args:
            k = args.index(name)
            if k + 1 == len(args):
                sys.exit(usage)
            values[name] = args[k + 1]
            del args[k:k + 2]
    if len(args) != operands:
        sys.exit(usage)
    return args, values
