#!/usr/bin/env python3
"""What grows between two heaptrack records of the same walk of different
lengths (scripts/heaptrack-exec.sh): the bytes live at the end of the longer
walk less those of the shorter, grouped by the two innermost frames of the
program's own code (names of our classes and routines), the largest first.
A record ended by the driver's kill has everything live at that moment.
    scripts/heap-growth.py shorter.zst longer.zst [how many]"""
import collections
import re
import subprocess
import sys

OWN = re.compile(r'^(non-virtual thunk to )?(\(anonymous namespace\)::)?'
                 r'(T[a-z]{0,3}[A-Z]|ClientDataSet|DataSet|DBGrid|Db[A-Z]|Field|Globals|Report|Kept|GridColumns|'
                 r'HeaderRow|ColumnTable|DataSource|Translate|Apply|FrameRegistry|ModuleWindows|FormLanguage|'
                 r'ProgramIcon|StartProgram|CreateDataModules)')


def live_stacks(record):
    """Bytes live at the end of the record, by call stack (outermost first)."""
    text = subprocess.run(['heaptrack_print', '-f', record, '--flamegraph-cost-type', 'leaked', '-F', '/dev/stdout',
                           '-p', '0', '-a', '0', '-T', '0', '-l', '0'], capture_output=True, text=True, check=True).stdout
    stacks = collections.Counter()
    for line in text.splitlines():
        stack, _, size = line.rpartition(' ')
        if size.isdigit():
            stacks[stack] += int(size)
    return stacks


def own_frames(stack):
    frames = [frame for frame in stack.split(';') if OWN.match(frame)]
    return ' <- '.join(reversed(frames[-2:])) if frames else '(none of ours)'


def main():
    shorter, longer = live_stacks(sys.argv[1]), live_stacks(sys.argv[2])
    shown = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    growth = collections.Counter()
    for stack, size in longer.items():
        growth[own_frames(stack)] += size
    for stack, size in shorter.items():
        growth[own_frames(stack)] -= size
    print(f'in all {sum(growth.values()) / 1024:.1f} KB')
    for frames, size in growth.most_common(shown):
        print(f'{size / 1024:9.1f} KB  {frames}')


if __name__ == '__main__':
    main()
