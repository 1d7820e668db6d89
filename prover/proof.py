# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The proof: symbolic execution of modf's bytes, every path, every
obligation of the contract, for all 2^64 arguments and every rounding mode
at once, with z3; each query also written as SMT-LIB for a second solver."""

import multiprocessing
import os
import subprocess
import time

import z3

from . import contract
from .domain import SymbolicDomain
from .isa import isa_for
from .machine import State, Unsupported, execute


def symbolic_entry(isa):
    """The state at entry: the argument x, free initial registers, and
    memory the routine did not write as fresh bytes."""
    d = SymbolicDomain()
    x = z3.BitVec("x", 64)
    state = State(d)

    def free(name, width):
        return z3.BitVec(f"initial_{name}", width)

    def initial(address, instruction):
        if address.base == "sp" and isa.in_caller_frame(address.offset):
            return isa.caller_stack(address, free)
        if address.base in ("sp", "iptr"):  # read before written: the path's facts report it
            return z3.BitVec(f"unwritten_{address.base}_{address.offset}", 8)
        raise Unsupported(f"a load from {address}: {instruction}")

    state.initial = initial
    isa.enter(state, x, free)
    return d, x, state


def ask_cvc5(job):
    cvc5, timeout_ms, path = job
    answer = subprocess.run([cvc5, "--lang=smt2", f"--tlimit={timeout_ms}", path],
                            capture_output=True, text=True).stdout.strip().splitlines()
    return answer[0] if answer else "no answer"


class Solvers:
    """z3 for the verdicts; each query also written as SMT-LIB and, given
    cvc5, its verdict compared with cvc5's, the queries run side by side."""

    def __init__(self, timeout_ms, smt2_dir=None, cvc5=None):
        self.timeout_ms, self.smt2_dir, self.cvc5 = timeout_ms, smt2_dir, cvc5
        self.queries = []  # (name, path, z3's verdict)
        if smt2_dir:
            os.makedirs(smt2_dir, exist_ok=True)

    def check(self, assertions, name):
        s = z3.Solver()
        s.set("timeout", self.timeout_ms)
        s.add(*assertions)
        verdict = s.check()
        path = None
        if self.smt2_dir:
            path = os.path.join(self.smt2_dir, f"query{len(self.queries) + 1:04d}.smt2")
            with open(path, "w") as f:
                f.write("(set-logic QF_FPBV)\n" + s.to_smt2())
        self.queries.append((name, path, str(verdict)))
        return verdict, (s.model() if verdict == z3.sat else None)

    def disagreements(self):
        """The unsatisfiable verdicts, each a step of the proof (an obligation
        proved, or a path found infeasible and left out), that cvc5 does not
        confirm. A satisfiable one proves nothing: a failure, or a path more."""
        if not self.cvc5:
            return []
        steps = [(name, path, verdict) for name, path, verdict in self.queries if verdict == "unsat"]
        jobs = [(self.cvc5, self.timeout_ms, path) for _, path, _ in steps]
        with multiprocessing.Pool(min(len(os.sched_getaffinity(0)), 8)) as pool:
            answers = pool.map(ask_cvc5, jobs)
        return [f"{name}: z3 says {verdict}, cvc5 {answer} ({path})"
                for (name, path, verdict), answer in zip(steps, answers) if answer != verdict]


def describe_counterexample(model, x, d):
    value = model.eval(x, model_completion=True).as_long()
    mode = model.eval(d.mode, model_completion=True)
    return f"x = {value:#018x}, rounding {mode}"


class Failure:
    """An obligation that does not hold: its name (contract.OBLIGATIONS) and why."""

    def __init__(self, obligation, text):
        self.obligation, self.text = obligation, text

    def __str__(self):
        return f"[{self.obligation}] {self.text}"


def prove(obj, timeout_ms=120000, smt2_dir=None, cvc5=None, report=print, until=None):
    """Proves every obligation on every path of obj's code (an
    elf_object.FunctionObject); returns the failures and the number of
    feasible paths. With until (an obligation's name, or "any"), of code that
    must fail, it stops at the first failure of that obligation: the
    failures are then only those found so far."""
    isa = isa_for(obj)
    in_hardware = isa.binary64_in_hardware(obj)
    d, x, entry = symbolic_entry(isa)
    solvers = Solvers(timeout_ms, smt2_dir, cvc5)

    def fork_feasible(branch, condition):
        verdict, _ = solvers.check(d.side_conditions_of(branch) + branch.path + [condition], "path")
        return verdict != z3.unsat

    paths = execute(isa, entry, fork_feasible)
    failures, checked = [], set()
    report(f"{isa.name}: {len(obj.code)} bytes, {len(isa.instructions)} instructions, {len(paths)} feasible paths; "
           f"the contract for a processor {'with' if in_hardware else 'without'} binary64 arithmetic")
    for number, path in enumerate(paths, 1):
        operations = [e.operation for e in path.events if e.kind == "fp"]
        stores = sorted({(e.address.base, e.address.offset, e.size) for e in path.events if e.kind == "store"})
        report(f"path {number}: {len(path.path)} branch conditions, {len(path.trace)} instructions; "
               f"floating point: {', '.join(operations) or 'none'}; stores: "
               + ", ".join(f"{base}{offset:+d}/{size}" for base, offset, size in stores))
        for name, failure in contract.path_facts(path, isa, in_hardware):
            checked.add(name)
            what = contract.OBLIGATIONS[name]
            report(f"  {'FAILS' if failure else 'holds'} [{name}]: {what}" + (f": {failure}" if failure else ""))
            if failure:
                failures.append(Failure(name, f"path {number}: {what}: {failure}"))
        if until and any(until in ("any", f.obligation) for f in failures):
            report(f"stopped: [{until}] fails")
            return failures, len(paths)
        for name, what, formula in contract.path_formulas(d, path, isa, x, in_hardware):
            checked.add(name)
            started = time.monotonic()
            verdict, model = solvers.check(d.side_conditions_of(path) + path.path + [z3.Not(formula)], what)
            if verdict == z3.unsat:
                report(f"  proved [{name}]: {what} ({time.monotonic() - started:.1f} s)")
                continue
            why = describe_counterexample(model, x, d) if model is not None else f"the solver says {verdict}"
            report(f"  FAILS [{name}]: {what}: {why}")
            failures.append(Failure(name, f"path {number}: {what}: {why}"))
            if until in ("any", name):
                report(f"stopped: [{until}] fails")
                return failures, len(paths)
    missed = contract.unreached(isa, paths)
    what = contract.OBLIGATIONS["reached"]
    report(f"{'FAILS' if missed else 'holds'} [reached]: {what}"
           + (f": no path runs {', '.join(str(i) for i in missed[:5])}" if missed else ""))
    if missed:
        failures.append(Failure("reached", f"{what}: {len(missed)} instructions on no path, first {missed[0]}"))
    disagreements = solvers.disagreements()
    proved = sum(verdict == "unsat" for _, _, verdict in solvers.queries)
    report(f"{len(solvers.queries)} queries" + (f", the {proved} unsatisfiable ones also given to cvc5: "
                                                f"{len(disagreements)} disagree" if cvc5 else ""))
    failures += [Failure("solvers", f"solvers disagree: {d}") for d in disagreements]
    checked.update(["reached"] + (["solvers"] if cvc5 else []))
    report("verdict by obligation:")
    for name, what in contract.OBLIGATIONS.items():
        if name in checked:
            failed = [f for f in failures if f.obligation == name]
            report(f"  {name}: " + (f"FAILS: {failed[0].text}" if failed else "holds on every path"))
    return failures, len(paths)
