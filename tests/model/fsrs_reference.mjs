// Random whole-day review sequences run through the reference implementation of the memory model
// (the npm package ts-fsrs): prints "sequence<TAB>stability difficulty" per line.
// Usage: node fsrs_reference.mjs <node_modules folder> <count>
import { createRequire } from 'node:module';
const require = createRequire(process.argv[2] + '/');
const { FSRSAlgorithm, generatorParameters } = require('ts-fsrs');

const w = [0.212, 1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001, 1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542];
const algorithm = new FSRSAlgorithm(generatorParameters({ w, enable_short_term: true }));

// A small seeded generator, so every run checks the same sequences.
let seed = 20261212;
const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
};
const count = Number(process.argv[3] ?? 1000);
for (let n = 0; n < count; n++) {
    const steps = 1 + Math.floor(random() * 30);
    const parts = [];
    let state = null;
    for (let i = 0; i < steps; i++) {
        const r = random();
        // Mostly the two grades the trainer gives, sometimes the other two.
        const grade = r < 0.3 ? 1 : r < 0.9 ? 3 : r < 0.95 ? 2 : 4;
        const gap = random();
        const days = i === 0 ? 0 : gap < 0.25 ? 0 : gap < 0.5 ? 1 + Math.floor(random() * 3)
            : Math.floor(random() * 200);
        state = algorithm.next_state(state, days, grade);
        parts.push(days, grade);
    }
    console.log(parts.join(' ') + '\t' + state.stability + ' ' + state.difficulty);
}
